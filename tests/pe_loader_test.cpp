// The loader of the shipped .qpx files: every image binds all its imports and answers through its
// exports, a taken preferred base is relocated, and damaged files fail with their cause.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/abi.h"
#include "framework/records.h"
#include "testkit/loader/pe_loader.h"
#include "testkit/standins/crt_kernel32.h"
#include "testkit/standins/host.h"
#include "testkit/standins/win32_imports.h"

namespace {

using vxt::PeImage;
using vxt::PeLoadError;

// Collects the names of the `.qpx` files in VX_DIST_DIR, sorted so the test visits them in a fixed
// order. A missing directory gives an empty list, and the first test reports that as a build to
// run first.
std::vector<std::string> ShippedImages() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(VX_DIST_DIR)) {
    // The 64-bit form: the plain one gives up on this file system's large inode numbers.
    while (dirent64* e = readdir64(dir)) {
      const std::string name = e->d_name;
      // The length must be over 4, so a file named only ".qpx" is skipped; the suffix is compared
      // case-sensitively.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".qpx") == 0) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this a variable definition rather than a
  // function declaration. An unreadable path gives an empty vector, which the loader must then
  // reject.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string kSample = std::string(VX_DIST_DIR) + "/VorlanxLI.qpx";

// Reads a little-endian 32-bit word at byte `at` through memcpy, which avoids misaligned access.
// The caller must keep `at + 4` within the file.
uint32_t Get32(const std::vector<uint8_t>& f, size_t at) {
  uint32_t v;
  std::memcpy(&v, &f[at], 4);
  return v;
}

// Replaces the import name `from` by `to` (same length) in the file's hint/name table.
void RenameImport(std::vector<uint8_t>& file, const std::string& from, const std::string& to) {
  // The trailing NUL makes the match end where the stored name ends, so "Sleep" cannot match the
  // start of a longer name.
  const std::string needle = from + std::string(1, '\0');
  // The search starts one byte in so that `at[-1]` is always a valid byte. After a rejected match
  // the loop steps past it and searches again.
  for (auto at = file.begin() + 1;; ++at) {
    at = std::search(at, file.end(), needle.begin(), needle.end());
    // A name that is not in the file stops the helper with a fatal failure that carries the
    // missing name.
    ASSERT_NE(at, file.end()) << from;
    // The byte before the match must not be part of an identifier, so "Sleep" inside "xSleep" is
    // skipped. The renamed entry keeps its length and the table's layout.
    if (!std::isalnum(at[-1]) && at[-1] != '_') {
      std::copy(to.begin(), to.end(), at);
      return;
    }
  }
}

// Takes the section header `section` out of the section table.
void RemoveSection(std::vector<uint8_t>& file, const char* section) {
  // At offset 0x3C the DOS header holds the offset of the PE signature. The COFF file header
  // follows four bytes later.
  const size_t pe = Get32(file, 0x3C);
  uint16_t count;
  // NumberOfSections sits at signature + 6 and SizeOfOptionalHeader at signature + 20.
  std::memcpy(&count, &file[pe + 6], 2);
  uint16_t optionalSize;
  std::memcpy(&optionalSize, &file[pe + 20], 2);
  // The section table follows the 4-byte signature, the 20-byte file header and the optional
  // header. Each entry is 40 bytes.
  const size_t table = pe + 24 + optionalSize;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t* header = &file[table + 40 * size_t(i)];
    if (std::strncmp(reinterpret_cast<char*>(header), section, 8) == 0) {
      // The later headers shift down one slot over the matched one. The old last slot keeps its
      // bytes, but the lowered count stored just below places it outside the table.
      std::memmove(header, header + 40, 40 * size_t(count - i - 1));
      --count;
      std::memcpy(&file[pe + 6], &count, 2);
      return;
    }
  }
  // Reached only when no header's 8-byte name field matches `section`.
  FAIL() << "no section " << section;
}

TEST(PeLoader, EveryShippedImageBindsEveryImportAndAnswersThroughItsExports) {
  const std::vector<std::string> images = ShippedImages();
  ASSERT_FALSE(images.empty()) << "no .qpx in " << VX_DIST_DIR << ": build the windows-i686 preset first";
  for (const std::string& file : images) {
    SCOPED_TRACE(file);
    // Each image is loaded from its own path, so a failure's trace names the file.
    std::unique_ptr<PeImage> image = PeImage::Load(std::string(VX_DIST_DIR) + "/" + file);
    // Gtest streams the message only when the expectation fails, which means the list is non-empty
    // and `front()` has an element.
    EXPECT_TRUE(image->unboundImports().empty()) << "first unbound: " << image->unboundImports().front();
    // Images are loaded one at a time and each is released at the end of its iteration, so each
    // can take its preferred base.
    EXPECT_FALSE(image->relocated()) << "nothing else holds the preferred base";
    // The export is called with the stdcall convention of the 32-bit plug-in ABI. A null result
    // stops this image's checks before the call.
    auto getInfos = reinterpret_cast<int32_t(VX_STDCALL*)(int32_t)>(image->Export("GetInfos"));
    ASSERT_NE(getInfos, nullptr);
    EXPECT_EQ(getInfos(0), 768);
    EXPECT_EQ(getInfos(7), 287);
    // Exports are found by their exact name: the entry point is not among them, and a lower-case
    // spelling finds nothing.
    EXPECT_EQ(image->Export("DllMain"), nullptr) << "the entry point is not an export";
    EXPECT_EQ(image->Export("getinfos"), nullptr) << "names are looked up exactly";
  }
}

TEST(PeLoader, AnImageWhosePreferredBaseIsTakenIsRelocated) {
  std::unique_ptr<PeImage> first = PeImage::Load(kSample);
  // `first` is still loaded and holds the preferred base, so this second load of the same file
  // must go elsewhere and apply the base relocations.
  std::unique_ptr<PeImage> second = PeImage::Load(kSample);
  ASSERT_FALSE(first->relocated());
  ASSERT_TRUE(second->relocated());
  // The routine arrays are built at start-up from relocated tables of routine addresses.
  auto getInfos = reinterpret_cast<int32_t(VX_STDCALL*)(uint32_t, vx::RunObjectInfos*)>(second->Export("GetRunObjectInfos"));
  vx::RunObjectInfos infos{};
  ASSERT_EQ(getInfos(0, &infos), 1);
  // The 16 MiB window above the relocated base is the range that each action routine's address
  // must fall in. An unrelocated table entry would still point into the first image.
  const uintptr_t low = uintptr_t(second->base()), high = low + 0x1000000;
  ASSERT_GT(infos.numActions, 0);
  for (int i = 0; i < infos.numActions; ++i) {
    const uintptr_t routine = uintptr_t(reinterpret_cast<const void*>(infos.actions[i]));
    EXPECT_TRUE(routine >= low && routine < high) << "action " << i;
  }
  // The action table ends with a null entry one past `numActions`.
  EXPECT_EQ(infos.actions[infos.numActions], nullptr);
  EXPECT_EQ(infos.identifier, vx::FourCC('V', 'X', 'L', 'I'));
}

TEST(PeLoader, TheThreadBlockIsReachedThroughFs) {
  // The image is loaded before the `fs` reads below, which check the thread block that
  // `CurrentThreadBlock` returns.
  std::unique_ptr<PeImage> image = PeImage::Load(kSample);
  uint32_t self = 0, stackBase = 0;
  // In the Win32 thread block layout, offset 0x18 holds the block's own linear address and offset
  // 0x04 the stack base, the top of the stack.
  __asm__ volatile("movl %%fs:0x18, %0" : "=r"(self));
  __asm__ volatile("movl %%fs:0x04, %0" : "=r"(stackBase));
  EXPECT_EQ(self, uint32_t(reinterpret_cast<uintptr_t>(vxt::win32::CurrentThreadBlock())));
  int local = 0;
  // A local variable of this frame lies below the stack base because the stack grows downward.
  EXPECT_GT(stackBase, uint32_t(reinterpret_cast<uintptr_t>(&local))) << "the stack grows down from its base";
}

TEST(PeLoader, DamagedFilesFailWithTheirCause) {
  const std::vector<uint8_t> good = ReadFile(kSample);
  // Every cut below needs the file to be longer than its 0x300-byte and half-file prefixes.
  ASSERT_GT(good.size(), 0x1000u);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* cause;
  };
  std::vector<Case> cases;
  // Each case pairs a damaged copy of the sample with a fragment that the error message must
  // contain.
  cases.push_back({"empty", {}, "the DOS header"});
  // The file ends 10 bytes after the PE signature, partway through the file header.
  cases.push_back({"cut in the PE header", std::vector<uint8_t>(good.begin(), good.begin() + Get32(good, 0x3C) + 10),
                   "the PE header"});
  cases.push_back({"cut in the headers", std::vector<uint8_t>(good.begin(), good.begin() + 0x300), "truncated"});
  cases.push_back({"cut in a section", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "section"});
  cases.push_back({"no MZ", good, "MZ signature"});
  // The first byte of the "MZ" signature is overwritten.
  cases.back().file[0] = 'X';
  cases.push_back({"no PE", good, "PE signature"});
  // The first byte of the "PE\0\0" signature is overwritten.
  cases.back().file[Get32(good, 0x3C)] = 'X';
  cases.push_back({"other machine", good, "32-bit x86"});
  // Only the low byte of the Machine field changes, so the field no longer names i386.
  cases.back().file[Get32(good, 0x3C) + 4] = 0x64;
  cases.push_back({"headers beyond the image", good, "headers are larger than the image"});
  // Four 0xFF bytes in SizeOfHeaders give a size larger than any image.
  std::memset(&cases.back().file[Get32(good, 0x3C) + 24 + 60], 0xFF, 4);  // SizeOfHeaders
  cases.push_back({"entry point outside", good, "entry point lies in no section"});
  // An entry point RVA of 0x7F7F7F7F lies past the end of every section.
  std::memset(&cases.back().file[Get32(good, 0x3C) + 24 + 16], 0x7F, 4);  // AddressOfEntryPoint
  cases.push_back({"import section missing", good, "import directory lies in no section"});
  // With the section header gone, the directory's RVA maps to no section.
  RemoveSection(cases.back().file, ".idata");
  cases.push_back({"export section missing", good, "export directory lies in no section"});
  RemoveSection(cases.back().file, ".edata");
  cases.push_back({"a start-up import missing", good, "msvcrt.dll!_initterx"});
  // The renamed name is one that the start-up code calls at load, so this rename fails the load.
  // An unused import is instead bound to a trap, as a later test shows.
  RenameImport(cases.back().file, "_initterm", "_initterx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A load that returns has not rejected the file; it is reported as the failure "loaded".
    try {
      PeImage::Load(c.file, "damaged.qpx");
      ADD_FAILURE() << "loaded";
    } catch (const PeLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << e.what();
      // `rfind(prefix, 0)` returns 0 only when the message starts with the given file name and ":
      // ".
      EXPECT_EQ(std::string(e.what()).rfind("damaged.qpx: ", 0), 0u) << e.what();
    }
  }
  // A path with no file also fails as PeLoadError rather than with a different error.
  EXPECT_THROW(PeImage::Load(std::string(VX_DIST_DIR) + "/VorlanxXX.qpx"), PeLoadError);
}

TEST(PeLoader, AnImportNothingServesIsBoundToATrapThatNamesIt) {
  std::vector<uint8_t> file = ReadFile(kSample);
  RenameImport(file, "Sleep", "Sloop");  // never called by the start-up code
  // The load succeeds; the one import that nothing serves is listed rather than rejected.
  std::unique_ptr<PeImage> image = PeImage::Load(file, "renamed.qpx");
  EXPECT_EQ(image->unboundImports(), std::vector<std::string>{"KERNEL32.dll!Sloop"});

  // The trap ends the guarded call instead of running anything in the import's place.
  auto trap = reinterpret_cast<void(VX_STDCALL*)(uint32_t)>(vxt::win32::Trap("KERNEL32.dll!Sloop"));
  // GuardedCall writes the trap's message into `failure` and returns false.
  std::string failure;
  bool ranOn = false;
  EXPECT_FALSE(vxt::win32::GuardedCall(
      [&] {
        trap(10);
        ranOn = true;
      },
      &failure));
  // `ranOn` stays false, so the trap never returned into the lambda.
  EXPECT_FALSE(ranOn);
  EXPECT_NE(failure.find("KERNEL32.dll!Sloop"), std::string::npos) << failure;

  // The host's calls into a plug-in fail the test that made them, and the program goes on.
  vxt::Frame frame;
  // `result` starts at 1 so the check below shows that Guarded overwrote it with 0, not with the
  // lambda's 5.
  int32_t result = 1;
  // EXPECT_NONFATAL_FAILURE requires exactly one non-fatal failure whose text contains the
  // import's name. The failure is caught there, so it does not fail this test.
  EXPECT_NONFATAL_FAILURE(result = frame.Guarded([&] {
                            trap(10);
                            return 5;
                          }),
                          "KERNEL32.dll!Sloop");
  EXPECT_EQ(result, 0);
  // The frame also records the trap's message in its own error list.
  ASSERT_EQ(frame.errors.size(), 1u);
  EXPECT_NE(frame.errors[0].find("KERNEL32.dll!Sloop"), std::string::npos);
}

TEST(PeLoader, ReservedAddressSpaceIsReleasedWhole) {
  // The materials plug-in reserves address space and commits it in steps: the stand-ins behind
  // its VirtualAlloc and VirtualFree imports.
  auto alloc = reinterpret_cast<void*(VX_STDCALL*)(void*, uint32_t, uint32_t, uint32_t)>(
      vxt::win32::Resolve("KERNEL32.dll", "VirtualAlloc", -1));
  auto release = reinterpret_cast<int(VX_STDCALL*)(void*, uint32_t, uint32_t)>(
      vxt::win32::Resolve("KERNEL32.dll", "VirtualFree", -1));
  ASSERT_NE(alloc, nullptr);
  ASSERT_NE(release, nullptr);
  // The count is taken as a difference, so reservations made by other tests don't change the
  // result.
  const int before = vxt::win32::LiveReservations();
  // Reserves 1 MiB (MEM_RESERVE 0x2000) with PAGE_NOACCESS (0x01); no page is committed yet.
  auto* base = static_cast<uint8_t*>(alloc(nullptr, 1 << 20, 0x2000, 0x01));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(vxt::win32::LiveReservations(), before + 1);
  // Commits (MEM_COMMIT 0x1000) 64 KiB at offset 0x10000 as PAGE_READWRITE (0x04). The call
  // returns the address it was given.
  EXPECT_EQ(alloc(base + 0x10000, 0x10000, 0x1000, 0x04), base + 0x10000);
  EXPECT_EQ(base[0x10000 + 5], 0) << "committed pages start at zero";
  // 0x1FFFF is the last byte of the committed range 0x10000..0x1FFFF, so this write is inside it.
  base[0x1FFFF] = 7;
  // An address 2 MiB past the base lies beyond the 1 MiB reservation.
  EXPECT_EQ(alloc(base + (2 << 20), 0x1000, 0x1000, 0x04), nullptr) << "outside the reservation";
  // MEM_RELEASE (0x8000) with size 0 frees a whole reservation, but only when given its base
  // address.
  EXPECT_EQ(release(base + 0x10000, 0, 0x8000), 0) << "only the reservation's base releases it";
  EXPECT_EQ(release(base, 0, 0x8000), 1);
  // After the release the count is back to where it was before this test.
  EXPECT_EQ(vxt::win32::LiveReservations(), before);
}

}  // namespace
