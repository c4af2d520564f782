// The one table behind every kind of handle: records in numbered slots, named
// by a 16-bit handle whose low bits are the slot and whose high bits count how
// often that slot was taken. A handle kept after its object is gone is then
// refused instead of naming whatever took the slot next. Fresh slots are used
// first and freed ones oldest first, so a handle comes round again only after
// about 65536 objects of its kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

template <typename H, typename Record, int kSlotBits>
class HandlePool {
  static_assert(kSlotBits > 0 && kSlotBits < 16);

 public:
  static constexpr std::uint16_t kSlotMask = (1u << kSlotBits) - 1;
  static constexpr std::uint16_t kGenerations = 1u << (16 - kSlotBits);
  // Slot 0 is never used, so that handle 0 names nothing.
  static constexpr std::size_t kCapacity = kSlotMask;

  // 0 when every slot is taken.
  H Add(Record record) {
    std::uint16_t slot = 0;
    if (slots_.size() <= kCapacity) {
      slot = static_cast<std::uint16_t>(slots_.size());
      slots_.emplace_back();
    } else if (!freed_.empty()) {
      slot = freed_.front();
      freed_.pop_front();
    } else {
      return H();
    }
    Slot& taken = slots_[slot];
    taken.used = true;
    taken.record = std::move(record);
    return HandleOf(slot);
  }

  // A slot the caller picks (the stock objects at fixed handles), before
  // anything is added; slots skipped over stay unused.
  H Place(std::uint16_t slot, Record record) {
    if (slot == 0 || slot > kCapacity) return H();
    if (slots_.size() <= slot) slots_.resize(slot + 1u);
    slots_[slot].used = true;
    slots_[slot].record = std::move(record);
    return HandleOf(slot);
  }

  // Fresh slots start at this one; those below it are left to Place.
  void StartFreshAt(std::uint16_t slot) {
    if (slots_.size() < slot) slots_.resize(slot);
  }

  Record* Find(H handle) {
    const std::uint16_t slot = handle.value & kSlotMask;
    if (slot == 0 || slot >= slots_.size()) return nullptr;
    Slot& found = slots_[slot];
    if (!found.used || HandleOf(slot) != handle) return nullptr;
    return &found.record;
  }
  const Record* Find(H handle) const { return const_cast<HandlePool*>(this)->Find(handle); }

  // False when the handle names nothing.
  bool Remove(H handle) {
    if (!Find(handle)) return false;
    const std::uint16_t slot = handle.value & kSlotMask;
    Slot& removed = slots_[slot];
    removed.used = false;
    removed.record = Record{};
    removed.generation = static_cast<std::uint16_t>((removed.generation + 1) % kGenerations);
    freed_.push_back(slot);
    return true;
  }

  // Calls visit(handle, record) for each live record, in slot order.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (std::size_t slot = 1; slot < slots_.size(); ++slot) {
      if (slots_[slot].used) visit(HandleOf(static_cast<std::uint16_t>(slot)), slots_[slot].record);
    }
  }

  // The first live record that matches, or 0.
  template <typename Match>
  H FindIf(Match match) {
    for (std::size_t slot = 1; slot < slots_.size(); ++slot) {
      if (slots_[slot].used && match(slots_[slot].record)) {
        return HandleOf(static_cast<std::uint16_t>(slot));
      }
    }
    return H();
  }

 private:
  struct Slot {
    bool used = false;
    std::uint16_t generation = 0;
    Record record{};
  };

  H HandleOf(std::uint16_t slot) const {
    return H(static_cast<std::uint16_t>((slots_[slot].generation << kSlotBits) | slot));
  }

  // A deque, so that a record stays where it is while others are added.
  std::deque<Slot> slots_ = std::deque<Slot>(1);
  std::deque<std::uint16_t> freed_;
};
