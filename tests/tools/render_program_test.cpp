// quorvel-render run as a user runs it, against the program's own load,
// render and export code run in this process.
#include <gtest/gtest.h>

#include <QImage>
#include <png.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "image/bitmap_file.h"
#include "image/picture.h"
#include "image/render.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "tests/support/bitmap_file_bytes.h"
#include "tests/tools/run_program.h"
#include "tools/dwell_file_writer.h"

namespace {

const std::string kRender = QUORVEL_RENDER_EXE;
const std::string kPython = QUORVEL_SYSTEM_PYTHON;

// 6 x 5: a stride of 20 bytes, two pad bytes a row. Values cover both bands,
// the stripes, the closing threshold, 0 and a negative value.
constexpr std::uint32_t kWidth = 6, kHeight = 5;
const char* kBounds =
    "0.0 255 0 0 0 0 255\n"
    "0.3 0 255 0 255 255 0 10 10 10 200 200 200 3\n"
    "1.0 40 50 60\n";

// Value k of the matrix as stored: column by column, each from the top row.
std::int32_t DwellAt(std::uint32_t k) {
  if (k == 3) return -4;
  if (k == 4) return 30;
  return static_cast<std::int32_t>(k * 7 % 31);
}

void MakeDwells(const std::filesystem::path& folder, const char* title = "Six by five") {
  std::vector<std::int32_t> values(kWidth * kHeight);
  for (std::uint32_t i = 0; i < values.size(); ++i) values[i] = DwellAt(i);
  std::string error;
  ASSERT_TRUE(WriteDwellFile((folder / "ODWELLS.MAT").c_str(), kWidth, kHeight, title,
                             values.data(), &error)) << error;
}

// What the program's Save writes for the files in folder, written in-process.
std::string ExpectedBitmap(const std::filesystem::path& folder, const char* boundsName) {
  std::filesystem::path out = folder / "expected.bmp";
  EXPECT_EQ(ReadFilesFrom((folder / "ODWELLS.MAT").c_str(), (folder / boundsName).c_str()), kLoadOk);
  RenderPicture();
  EXPECT_TRUE(WriteBitmapFile(out.c_str()));
  ReleasePicture();
  std::string bytes = ReadWholeFile(out);
  std::filesystem::remove(out);
  return bytes;
}

// Top row first, red-green-blue, from the .BMP's bottom-up blue-green-red rows.
std::vector<std::uint8_t> RgbRowsOfBitmap(const std::string& bmp) {
  std::vector<std::uint8_t> rgb;
  const std::size_t stride = (kWidth * 3 + 3) & ~3u;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    const char* row = bmp.data() + 54 + (kHeight - 1 - y) * stride;
    for (std::uint32_t x = 0; x < kWidth; ++x)
      for (int c = 2; c >= 0; --c) rgb.push_back(static_cast<std::uint8_t>(row[3 * x + c]));
  }
  return rgb;
}

std::vector<std::uint8_t> RgbRowsOfImage(const QImage& image) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb p = image.pixel(x, y);
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                             static_cast<std::uint8_t>(qBlue(p))});
    }
  return rgb;
}

struct RenderFolder : ::testing::Test {
  void SetUp() override {
    MakeDwells(folder.path);
    WriteWholeFile(folder.path / "BOUNDS.QVL", kBounds);
  }
  ProgramFolder folder;
};

TEST_F(RenderFolder, BitmapIsWhatTheProgramSaves) {
  // Bands of one color each, so that every pixel's color can be written
  // down: value 0 and 30 (pixelCount) the closing color, 1 to 8 and the
  // negative value red, 9 to 29 green and gray in stripes of three values.
  WriteWholeFile(folder.path / "BOUNDS.QVL",
                 "0.0 255 0 0 255 0 0\n"
                 "0.3 0 255 0 0 255 0 10 10 10 10 10 10 3\n"
                 "1.0 40 50 60 40 50 60 0 0 0 0 0 0 0\n");
  ProgramResult run = RunProgram(kRender, {"--output", "out.bmp"}, folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::uint8_t> expected = BitmapFileBytes(kWidth, kHeight, [](int x, int row) {
    const int value = DwellAt(static_cast<std::uint32_t>(x * kHeight + row));
    if (value == 0 || value >= 30) return Rgb{40, 50, 60};
    if (value < 9) return Rgb{255, 0, 0};
    return value / 3 % 2 == 1 ? Rgb{0, 255, 0} : Rgb{10, 10, 10};
  });
  const std::string written = ReadWholeFile(folder.path / "out.bmp");
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), expected);
}

TEST_F(RenderFolder, NamedFilesAreUsed) {
  std::filesystem::rename(folder.path / "ODWELLS.MAT", folder.path / "view.mat");
  std::filesystem::rename(folder.path / "BOUNDS.QVL", folder.path / "colors.qvl");
  ProgramResult run = RunProgram(kRender, {"--dwells", "view.mat", "--bounds", "colors.qvl",
                                           "--output", "out.bmp"}, folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::filesystem::rename(folder.path / "view.mat", folder.path / "ODWELLS.MAT");
  EXPECT_EQ(ReadWholeFile(folder.path / "out.bmp"), ExpectedBitmap(folder.path, "colors.qvl"));
}

TEST_F(RenderFolder, WithoutBoundsFileTheDefaultTableColors) {
  std::string custom = ExpectedBitmap(folder.path, "BOUNDS.QVL");
  std::filesystem::remove(folder.path / "BOUNDS.QVL");
  std::string defaults = ExpectedBitmap(folder.path, "BOUNDS.QVL");
  ASSERT_NE(defaults, custom);
  ProgramResult run = RunProgram(kRender, {"--output", "out.bmp"}, folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(folder.path / "out.bmp"), defaults);
}

TEST_F(RenderFolder, WithoutDwellFileTheProgramsMessageAndExitOne) {
  std::filesystem::remove(folder.path / "ODWELLS.MAT");
  ProgramResult run = RunProgram(kRender, {"--output", "out.bmp"}, folder.path);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Cannot open ODWELLS.MAT"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder.path / "out.bmp"));
}

TEST_F(RenderFolder, UsageErrorsExitTwoAndWriteNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--output"}, {"--output", "out.jpg"}, {"--bogus", "--output", "out.bmp"},
      {"--bounds", "BOUNDS.QVL", "--bounds-from", "x.png", "--output", "out.bmp"},
      {"--output", "out.bmp", "stray"},
  };
  for (const auto& args : cases) {
    ProgramResult run = RunProgram(kRender, args, folder.path);
    EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path / "out.bmp"));
  ProgramResult help = RunProgram(kRender, {"--help"}, folder.path);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--bounds-from"), std::string::npos);
}

// The old picture's blocks are freed after the program has returned; by
// then the name is the whole new picture's, with the old one's mode, and
// nothing else is left in the folder.
TEST_F(RenderFolder, OverAnOldPictureTheNewOneIsWholeWhenTheProgramReturns) {
  const std::filesystem::path out = folder.path / "out.bmp";
  WriteWholeFile(out, "the old picture");
  ASSERT_EQ(chmod(out.c_str(), 0640), 0);
  const int old = open(out.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(old, 0);
  ProgramResult run = RunProgram(kRender, {"--output", "out.bmp"}, folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string written = ReadWholeFile(out);
  struct stat oldNow {}, newNow {};
  EXPECT_EQ(fstat(old, &oldNow), 0);
  close(old);
  EXPECT_EQ(oldNow.st_nlink, 0u) << "the old picture still has a name";
  ASSERT_EQ(stat(out.c_str(), &newNow), 0);
  EXPECT_EQ(newNow.st_mode & 07777, 0640u);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"BOUNDS.QVL", "ODWELLS.MAT", "out.bmp"}));
  EXPECT_EQ(written, ExpectedBitmap(folder.path, "BOUNDS.QVL"));
}

TEST_F(RenderFolder, UnwritableOutputGivesTheSavesMessage) {
  ProgramResult run = RunProgram(kRender, {"--output", "no/such/out.bmp"}, folder.path);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(kCannotCreateText), std::string::npos) << run.err;
  run = RunProgram(kRender, {"--output", "no/such/out.png"}, folder.path);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(kCannotCreateText), std::string::npos) << run.err;
}

TEST_F(RenderFolder, OddStrideBitmapReadsBackThroughQt) {
  ASSERT_EQ(RunProgram(kRender, {"--output", "out.bmp"}, folder.path).exitCode, 0);
  std::string bmp = ReadWholeFile(folder.path / "out.bmp");
  QImage image(QString::fromStdString((folder.path / "out.bmp").string()), "BMP");
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.width(), 6);
  ASSERT_EQ(image.height(), 5);
  EXPECT_EQ(RgbRowsOfImage(image), RgbRowsOfBitmap(bmp));
  for (std::uint32_t r = 0; r < kHeight; ++r)
    EXPECT_EQ(bmp.substr(54 + r * 20 + 18, 2), std::string(2, '\0')) << "pad of row " << r;
}

TEST_F(RenderFolder, PngHoldsTheBitmapsPixelsTheTableAndTheTitle) {
  ASSERT_EQ(RunProgram(kRender, {"--output", "out.bmp"}, folder.path).exitCode, 0);
  ProgramResult run = RunProgram(kRender, {"--output", "out.png"}, folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::uint8_t> expected = RgbRowsOfBitmap(ReadWholeFile(folder.path / "out.bmp"));

  QImage image(QString::fromStdString((folder.path / "out.png").string()), "PNG");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(RgbRowsOfImage(image), expected);
  EXPECT_EQ(image.text("Title").toStdString(), "Six by five");

  // The table as the program would write it back out.
  ASSERT_EQ(ReadFilesFrom((folder.path / "ODWELLS.MAT").c_str(),
                          (folder.path / "BOUNDS.QVL").c_str()), kLoadOk);
  ReleasePicture();
  ASSERT_TRUE(WriteBoundsTo((folder.path / "table.qvl").c_str(), boundaryTable));
  const std::string table = ReadWholeFile(folder.path / "table.qvl");
  EXPECT_EQ(image.text("quorvel-bounds").toStdString(), table);

  if (kPython.empty() || RunProgram(kPython, {"-c", "import png"}, folder.path).exitCode != 0)
    GTEST_SKIP() << "python3-png is not installed";
  // An independent decoder: the pixels as hex, then each text chunk's key and value.
  WriteWholeFile(folder.path / "decode.py",
                 "import png, sys, zlib\n"
                 "r = png.Reader(filename='out.png')\n"
                 "w, h, rows, info = r.asRGB8()\n"
                 "print(w, h, bytes(b for row in rows for b in row).hex())\n"
                 "for kind, data in png.Reader(filename='out.png').chunks():\n"
                 "    if kind in (b'tEXt', b'zTXt'):\n"
                 "        key, rest = data.split(b'\\0', 1)\n"
                 "        text = zlib.decompress(rest[1:]) if kind == b'zTXt' else rest\n"
                 "        sys.stdout.write(key.decode('latin-1') + '=' + text.decode('latin-1') + '\\0')\n");
  ProgramResult decoded = RunProgram(kPython, {"decode.py"}, folder.path);
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
  std::string hex;
  for (std::uint8_t b : expected) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  EXPECT_EQ(decoded.out.substr(0, decoded.out.find('\n')), "6 5 " + hex);
  EXPECT_NE(decoded.out.find(std::string("quorvel-bounds=") + table + '\0'), std::string::npos)
      << decoded.out;
  EXPECT_NE(decoded.out.find(std::string("Title=Six by five") + '\0'), std::string::npos);
}

// A short text goes into an uncompressed tEXt chunk; its line breaks must survive.
TEST_F(RenderFolder, BoundsFromAnUncompressedTextChunk) {
  const std::string shortTable = "0 9 9 9 200 0 0\n1 5 6 7\n";
  WriteWholeFile(folder.path / "BOUNDS.QVL", shortTable);
  std::string expected = ExpectedBitmap(folder.path, "BOUNDS.QVL");
  std::filesystem::remove(folder.path / "BOUNDS.QVL");
  QImage carrier(1, 1, QImage::Format_RGB888);
  carrier.fill(Qt::black);
  carrier.setText("quorvel-bounds", QString::fromStdString(shortTable));
  ASSERT_TRUE(carrier.save(QString::fromStdString((folder.path / "carrier.png").string())));
  ASSERT_NE(ReadWholeFile(folder.path / "carrier.png").find("tEXtquorvel-bounds"), std::string::npos);
  ProgramResult run = RunProgram(kRender, {"--bounds-from", "carrier.png", "--output", "out.bmp"},
                                 folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadWholeFile(folder.path / "out.bmp"), expected);
}

TEST_F(RenderFolder, BoundsFromPngGivesBackTheSameTable) {
  std::string withTable = ExpectedBitmap(folder.path, "BOUNDS.QVL");
  ASSERT_EQ(RunProgram(kRender, {"--output", "out.png"}, folder.path).exitCode, 0);
  std::filesystem::remove(folder.path / "BOUNDS.QVL");
  ProgramResult run = RunProgram(kRender, {"--bounds-from", "out.png", "--output", "again.bmp"},
                                 folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(folder.path / "again.bmp"), withTable);

  // A PNG that holds no table, one cut short, and a file that is no PNG are refused.
  QImage plain(2, 2, QImage::Format_RGB888);
  plain.fill(Qt::red);
  ASSERT_TRUE(plain.save(QString::fromStdString((folder.path / "plain.png").string())));
  WriteWholeFile(folder.path / "junk.png", "not a picture");
  WriteWholeFile(folder.path / "cut.png", ReadWholeFile(folder.path / "out.png").substr(0, 40));
  for (const char* source : {"plain.png", "junk.png", "cut.png", "missing.png"}) {
    ProgramResult refused = RunProgram(kRender, {"--bounds-from", source, "--output", "x.bmp"},
                                       folder.path);
    EXPECT_EQ(refused.exitCode, 1) << source;
    EXPECT_NE(refused.err.find(source), std::string::npos) << refused.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path / "x.bmp"));
}

// libpng itself, apart from the program's writer, reads the pixels back.
TEST_F(RenderFolder, PngReadsBackInLibpngAsTheBitmap) {
  ASSERT_EQ(RunProgram(kRender, {"--output", "out.bmp"}, folder.path).exitCode, 0);
  ASSERT_EQ(RunProgram(kRender, {"--output", "out.png"}, folder.path).exitCode, 0);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (folder.path / "out.png").c_str()))
      << image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  EXPECT_EQ(image.width, kWidth);
  EXPECT_EQ(image.height, kHeight);
  EXPECT_EQ(rgb, RgbRowsOfBitmap(ReadWholeFile(folder.path / "out.bmp")));
}

// Names are bytes: a name that is not UTF-8 is written as given, and only it.
TEST_F(RenderFolder, NameThatIsNotUtf8IsWrittenAsGiven) {
  const std::string name = "pict\xe9\xff.png";
  ProgramResult run = RunProgram(kRender, {"--output", name}, folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BOUNDS.QVL", "ODWELLS.MAT", name}));
  EXPECT_EQ(ReadWholeFile(folder.path / name).substr(1, 3), "PNG");
  // And read back from that very name.
  run = RunProgram(kRender, {"--bounds-from", name, "--output", "again.bmp"}, folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(folder.path / "again.bmp"), ExpectedBitmap(folder.path, "BOUNDS.QVL"));
}

// --bounds-from refuses at once what is not a regular file (a FIFO that no
// one writes would hold the tool for ever) and a table chunk whose CRC
// does not match.
TEST_F(RenderFolder, BoundsFromRefusesFifosFoldersAndDamagedChunks) {
  ASSERT_EQ(RunProgram(kRender, {"--output", "out.png"}, folder.path).exitCode, 0);
  std::string damaged = ReadWholeFile(folder.path / "out.png");
  const std::size_t text = damaged.find("tEXtquorvel-bounds");
  ASSERT_NE(text, std::string::npos);
  damaged[text + 20] ^= 0x01;  // a digit of the table
  WriteWholeFile(folder.path / "damaged.png", damaged);
  ASSERT_EQ(mkfifo((folder.path / "fifo.png").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.path / "folder.png");
  const std::pair<const char*, const char*> cases[] = {
      {"fifo.png", "fifo.png is not a regular file"},
      {"folder.png", "folder.png is a folder, not a PNG picture"},
      {"damaged.png", "CRC error"},
  };
  for (const auto& [source, said] : cases) {
    ProgramResult run = RunProgram(kRender, {"--bounds-from", source, "--output", "x.bmp"}, folder.path);
    EXPECT_EQ(run.exitCode, 1) << source;
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path / "x.bmp"));
}

// A file system with too little room for the new picture: the old one stays
// byte for byte, also where it is written in place, the tool says why and
// exits 1. A small tmpfs, mounted in a
// mount namespace of its own so that it goes when the test ends.
TEST_F(RenderFolder, NearlyFullFileSystemKeepsTheOldPicture) {
  if (geteuid() != 0 || RunProgram("/usr/bin/unshare", {"--mount", "true"}, folder.path).exitCode != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here; the writers' fault sweep fails the same writes";
  // A noisy picture, far larger than the room left.
  std::vector<std::int32_t> values(300 * 300);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int32_t>((i * 2654435761u) % 90000);
  std::string error;
  ASSERT_TRUE(WriteDwellFile((folder.path / "ODWELLS.MAT").c_str(), 300, 300, "noise", values.data(), &error));
  WriteWholeFile(folder.path / "old.png", ReadWholeFile(folder.path / "BOUNDS.QVL") + "an old picture");
  WriteWholeFile(folder.path / "full.sh",
                 "set -e\n"
                 "mkdir disk\n"
                 "mount -t tmpfs -o size=256k tmpfs disk\n"
                 "cp old.png disk/out.png\n"
                 "dd if=/dev/zero of=disk/filler bs=4k 2>/dev/null || true\n"
                 "truncate -s -16k disk/filler\n"
                 "cp old.png disk/linked.bmp\n"
                 "ln disk/linked.bmp disk/second-name.bmp\n"
                 "set +e\n"
                 "\"$1\" --output disk/out.png\n"
                 "echo \"exit $?\"\n"
                 "cmp -s old.png disk/out.png && echo same\n"
                 // A file with another hard link is written in place; the
                 // room is asked for first, so not a byte of it changes.
                 "\"$1\" --output disk/linked.bmp\n"
                 "echo \"exit $?\"\n"
                 "cmp -s old.png disk/second-name.bmp && echo same\n"
                 "ls -A disk\n");
  ProgramResult run = RunProgram("/usr/bin/unshare", {"--mount", "sh", "full.sh", kRender}, folder.path);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "exit 1\nsame\nexit 1\nsame\nfiller\nlinked.bmp\nout.png\nsecond-name.bmp\n") << run.err;
  EXPECT_NE(run.err.find(kBitmapWriteFailedText), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
}

// The headless tools need no Qt, nor anything of a display.
TEST(HeadlessTools, LinkNoQt) {
  ProgramFolder folder;
  for (const std::string& tool : {kRender, std::string(QUORVEL_DWELLS_EXE), std::string(QUORVEL_PALETTE_EXE)}) {
    ProgramResult run = RunProgram("/usr/bin/readelf", {"-d", tool}, folder.path);
    ASSERT_EQ(run.exitCode, 0) << tool;
    EXPECT_NE(run.out.find("(NEEDED)"), std::string::npos) << tool;
    EXPECT_EQ(run.out.find("libQt"), std::string::npos) << tool << "\n" << run.out;
    EXPECT_EQ(run.out.find("libX11"), std::string::npos) << tool;
  }
}

}  // namespace

namespace {

TEST(DwellsThenRender, TheMakersFileRendersWithTheDefaultTable) {
  ProgramFolder folder;
  ProgramResult made = RunProgram(QUORVEL_DWELLS_EXE, {"--size", "33x21", "--iterations", "300"},
                                  folder.path);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  ProgramResult run = RunProgram(kRender, {"--output", "out.png"}, folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  QImage image(QString::fromStdString((folder.path / "out.png").string()), "PNG");
  ASSERT_EQ(image.size(), QSize(33, 21));
  EXPECT_EQ(image.text("Title").toStdString(), "Seahorse valley");
  // Rank scaling spreads the escaping pixels over the whole table: many shades.
  std::set<QRgb> shades;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) shades.insert(image.pixel(x, y));
  EXPECT_GT(shades.size(), 50u);
}

}  // namespace
