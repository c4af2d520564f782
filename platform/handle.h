// Handles: 16-bit numbers that name the layer's objects, one type per kind of
// object, so that a menu handed where a window belongs does not compile. A
// literal 0 (or nullptr) is "no object" of any kind, as the callers write it;
// any other number becomes a handle only by an explicit cast.
#pragma once

#include <compare>
#include <cstdint>

template <typename Kind>
struct Handle {
  struct LiteralZero;

  std::uint16_t value = 0;

  constexpr Handle() = default;
  constexpr Handle(LiteralZero*) {}  // NOLINT: 0 and nullptr mean "none"
  constexpr explicit Handle(std::uint16_t number) : value(number) {}

  constexpr explicit operator bool() const { return value != 0; }
  constexpr explicit operator std::uint16_t() const { return value; }

  friend constexpr bool operator==(Handle, Handle) = default;
  friend constexpr auto operator<=>(Handle, Handle) = default;
};

// A specific kind of GDI object that also passes as the generic one
// (SelectObject, DeleteObject), as a brush or pen handle does.
template <typename Kind, typename Generic>
struct SubHandle : Handle<Kind> {
  using Handle<Kind>::Handle;
  constexpr explicit SubHandle(Generic generic) : Handle<Kind>(generic.value) {}
  constexpr operator Generic() const { return Generic(this->value); }
};
