#include "testkit/loader/pe_loader.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "framework/abi.h"
#include "testkit/standins/crt_kernel32.h"
#include "testkit/standins/win32_imports.h"

namespace vxt {

namespace {

// The i386 machine value, the PE32 optional-header magic and the characteristic bits, as the PE
// format defines them.
constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kPe32Magic = 0x010B;
constexpr uint16_t kCharacteristicDll = 0x2000;
constexpr uint16_t kRelocsStripped = 0x0001;
// Indices into the optional header's data-directory array.
constexpr int kExportDirectory = 0, kImportDirectory = 1, kRelocationDirectory = 5, kTlsDirectory = 9;
// Reason codes passed to the entry point and the TLS callbacks.
constexpr uint32_t kProcessAttach = 1, kProcessDetach = 0;

// Little-endian reads assembled byte by byte, so they need no alignment and do not depend on the
// host's byte order.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

using EntryPoint = int32_t(VX_STDCALL*)(void* module, uint32_t reason, void* reserved);

// Stored with the module registration: the registry holds the image as an opaque pointer, and this
// casts it back to answer export lookups.
void* ExportOf(const void* image, const char* name) { return static_cast<const PeImage*>(image)->Export(name); }

// The module is registered under its file name alone, e.g. "out/bin/x.qpx" gives "x.qpx".
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::unique_ptr<PeImage> PeImage::Load(const std::string& path) {
  // Opened at the end so that tellg gives the file's size; the stream is then rewound and read
  // whole.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw PeLoadError(path + ": cannot be opened (build the windows-i686 preset first)");
  std::vector<uint8_t> file(size_t(in.tellg()));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(file.data()), std::streamsize(file.size())))
    throw PeLoadError(path + ": cannot be read");
  return Load(file, path);
}

std::unique_ptr<PeImage> PeImage::Load(const std::vector<uint8_t>& file, const std::string& name) {
  // Created with new because the constructor is private.
  std::unique_ptr<PeImage> image(new PeImage);
  image->name_ = name;
  // FS must reach the thread block before any of the image's code runs.
  if (win32::CurrentThreadBlock() == nullptr)
    image->Bad(std::string("no thread block: the system refused an FS segment (") + std::strerror(errno) + ")");
  // Map must come first, since every later step reads the mapped bytes through At and uses the
  // directories and sections Map records. Registration comes before Notify, so the module is
  // registered before any of its code runs.
  image->Map(file);
  image->Relocate();
  image->ReadExports();
  image->BindImports();
  image->SetUpTls();
  win32::RegisterModule({BaseName(name), image->base_, &ExportOf, image.get()});
  image->Notify(kProcessAttach, "attach");
  // Set only after attach succeeded. If any step throws earlier, the unique_ptr destroys the
  // partial image, which is then unmapped without a detach notification.
  image->attached_ = true;
  return image;
}

PeImage::~PeImage() {
  if (attached_) {
    try {
      Notify(kProcessDetach, "detach");
    } catch (const PeLoadError& e) {
      std::fprintf(stderr, "%s\n", e.what());  // a destructor cannot fail the test any louder
    }
  }
  // base_ stays null when loading failed before the mapping, leaving nothing to unregister or
  // unmap.
  if (base_ != nullptr) {
    win32::UnregisterModule(base_);
    munmap(base_, size_);
  }
  win32::FreeModuleTls(tlsIndex_);
}

void PeImage::Bad(const std::string& cause) const { throw PeLoadError(name_ + ": " + cause); }

uint8_t* PeImage::At(uint32_t rva, uint32_t size, const char* what) const {
  // Written so that no sum can overflow. For example, rva 0xFFFFFFF0 with size 0x20 would wrap rva
  // + size to 0x10; here it is rejected because rva exceeds size_.
  if (rva > size_ || size > size_ - rva) Bad(std::string(what) + " lies outside the image");
  return base_ + rva;
}

const char* PeImage::String(uint32_t rva, const char* what) const {
  const uint8_t* start = At(rva, 1, what);
  // The search for the terminator is limited to the bytes from `rva` to the end of the image.
  if (std::memchr(start, 0, size_ - rva) == nullptr) Bad(std::string(what) + " is not terminated inside the image");
  return reinterpret_cast<const char*>(start);
}

void PeImage::Map(const std::vector<uint8_t>& file) {
  auto need = [&](size_t offset, size_t bytes, const char* what) {
    // Same overflow-free form as At, checked against the file's length rather than the image's.
    if (offset > file.size() || bytes > file.size() - offset)
      Bad(std::string("truncated: the file ends inside ") + what);
  };
  need(0, 0x40, "the DOS header");
  if (file[0] != 'M' || file[1] != 'Z') Bad("not a Windows image (no MZ signature)");
  // The DOS header's field at 0x3C gives the file offset of the PE signature.
  const uint32_t pe = Get32(&file[0x3C]);
  need(pe, 24, "the PE header");
  if (std::memcmp(&file[pe], "PE\0\0", 4) != 0) Bad("not a PE image (no PE signature)");
  const uint8_t* coff = &file[pe + 4];
  if (Get16(coff) != kMachineI386) Bad("not a 32-bit x86 image");
  const uint16_t sectionCount = Get16(coff + 2);
  const uint16_t optionalSize = Get16(coff + 16);
  const uint16_t characteristics = Get16(coff + 18);
  if ((characteristics & kCharacteristicDll) == 0) Bad("not a DLL");
  const size_t optional = pe + 24;
  need(optional, optionalSize, "the optional header");
  // The header must reach at least the directory count at 92, with the directory array starting at
  // 96.
  if (optionalSize < 96 || Get16(&file[optional]) != kPe32Magic) Bad("not a PE32 optional header");
  const uint8_t* opt = &file[optional];
  entryPoint_ = Get32(opt + 16);
  preferredBase_ = Get32(opt + 28);
  const uint32_t sectionAlignment = Get32(opt + 32);
  size_ = Get32(opt + 56);
  const uint32_t headersSize = Get32(opt + 60);
  const uint32_t directoryCount = Get32(opt + 92);
  // directories_ holds 16 entries of 8 bytes each, so 16 directories need 96 + 128 = 224 bytes of
  // optional header.
  if (directoryCount > 16 || 96 + directoryCount * 8 > optionalSize) Bad("malformed data directory");
  for (uint32_t i = 0; i < directoryCount; ++i)
    directories_[i] = Directory{Get32(opt + 96 + 8 * i), Get32(opt + 100 + 8 * i)};
  // Caps the image at 256 MiB and requires a nonzero section alignment that is a multiple of 4096.
  if (size_ == 0 || size_ > (256u << 20) || sectionAlignment == 0 || (sectionAlignment & 0xFFF) != 0)
    Bad("implausible image size or section alignment");
  if (headersSize > size_) Bad("the headers are larger than the image");
  if (headersSize > file.size()) Bad("truncated: the file ends inside the headers");
  const size_t sectionTable = optional + optionalSize;
  need(sectionTable, size_t(sectionCount) * 40, "the section table");

  // At the preferred base when it is free; anywhere else, and relocated, when it is taken.
  void* hint = reinterpret_cast<void*>(uintptr_t(preferredBase_));
  // The preferred base is only a hint without MAP_FIXED, so the system may place the image
  // elsewhere; Relocate then adjusts it. The anonymous mapping starts zero-filled and is
  // executable because the image's code runs from it.
  void* p = mmap(hint, size_, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) Bad("no address space for the image");
  base_ = static_cast<uint8_t*>(p);
  // The headers are copied to the base, so RVA 0 addresses them as it would in a loaded image.
  std::memcpy(base_, file.data(), headersSize);

  for (uint16_t i = 0; i < sectionCount; ++i) {
    const uint8_t* s = &file[sectionTable + 40 * size_t(i)];
    char nameBytes[9] = {};
    std::memcpy(nameBytes, s, 8);
    const std::string section = std::string("section ") + nameBytes;
    const uint32_t virtualSize = Get32(s + 8);
    const uint32_t rva = Get32(s + 12);
    const uint32_t rawSize = Get32(s + 16);
    const uint32_t rawOffset = Get32(s + 20);
    // A section with virtual size 0 spans its raw size. Only the smaller of raw and virtual size
    // is copied, and the rest of the span stays zero.
    const uint32_t span = virtualSize != 0 ? virtualSize : rawSize;
    // Sections must start after the headers and end within size_.
    if (rva < headersSize || rva > size_ || span > size_ - rva) Bad(section + " lies outside the image");
    sections_.push_back(Span{rva, span});
    const uint32_t copy = rawSize < span ? rawSize : span;
    if (copy == 0) continue;  // uninitialised data: the fresh mapping is zero already
    need(rawOffset, copy, section.c_str());
    std::memcpy(base_ + rva, &file[rawOffset], copy);
  }
  if (entryPoint_ != 0) {
    bool inSection = false;
    // The entry point must fall inside the span of at least one section.
    for (const Span& span : sections_) inSection = inSection || (entryPoint_ >= span.rva && entryPoint_ - span.rva < span.size);
    if (!inSection) Bad("the entry point lies in no section of the image");
  }
}

uint8_t* PeImage::DirectoryArea(int directory, uint32_t minimum, const char* what) const {
  const Directory& dir = directories_[directory];
  if (dir.rva == 0) Bad(std::string("no ") + what);
  // The minimum keeps the fixed-size structure readable even when the recorded size is smaller; an
  // import directory recorded with size 0 is still checked for 20 bytes.
  const uint32_t size = dir.size > minimum ? dir.size : minimum;
  for (const Span& s : sections_)
    if (dir.rva >= s.rva && dir.rva - s.rva <= s.size && size <= s.size - (dir.rva - s.rva)) return At(dir.rva, size, what);
  Bad(std::string(what) + " lies in no section of the file (a section is missing)");
}

void PeImage::Relocate() {
  // The subtraction wraps in 32 bits, so a base below the preferred one still works. For example,
  // a preferred base of 0x10000000 and a base of 0x08000000 give a delta of 0xF8000000, and adding
  // it moves each address down by 0x08000000.
  const uint32_t delta = uint32_t(reinterpret_cast<uintptr_t>(base_)) - preferredBase_;
  if (delta == 0) return;
  const Directory& dir = directories_[kRelocationDirectory];
  if (dir.rva == 0 || dir.size == 0) Bad("the preferred base is taken and the image has no relocations");
  const uint8_t* block = DirectoryArea(kRelocationDirectory, 0, "relocation directory");
  const uint8_t* end = block + dir.size;
  // Each block is an 8-byte header (page RVA, block size) followed by 16-bit entries. Fewer than 8
  // trailing bytes are ignored.
  while (end - block >= 8) {
    const uint32_t page = Get32(block);
    const uint32_t blockSize = Get32(block + 4);
    if (blockSize < 8 || blockSize > uint32_t(end - block)) Bad("malformed relocation block");
    for (uint32_t at = 8; at + 2 <= blockSize; at += 2) {
      const uint16_t entry = Get16(block + at);
      // The top 4 bits give the type and the low 12 the offset within the page. Type 3 adds the
      // delta to a 32-bit address.
      const unsigned type = entry >> 12;
      if (type == 0) continue;  // padding
      if (type != 3) Bad("relocation of unsupported type " + std::to_string(type));
      uint8_t* target = At(page + (entry & 0xFFF), 4, "a relocation target");
      Put32(target, Get32(target) + delta);
    }
    block += blockSize;
  }
}

void PeImage::BindImports() {
  // Import descriptors are 20 bytes each, and the list ends at a descriptor whose name and address
  // table are both zero. Only the first descriptor is checked to lie in a section; each later one
  // is checked against the image.
  for (uint32_t at = uint32_t(DirectoryArea(kImportDirectory, 20, "import directory") - base_);; at += 20) {
    const uint8_t* d = At(at, 20, "the import directory");
    const uint32_t lookup = Get32(d), nameRva = Get32(d + 12), addresses = Get32(d + 16);
    if (nameRva == 0 && addresses == 0) break;
    const std::string dll = String(nameRva, "an imported DLL's name");
    for (uint32_t i = 0;; ++i) {
      // The lookup table is read when present; otherwise the address table is read, since before
      // binding it holds the same entries.
      const uint32_t entry = Get32(At((lookup != 0 ? lookup : addresses) + 4 * i, 4, "an import lookup table"));
      if (entry == 0) break;
      std::string name;
      int ordinal = -1;
      // With the high bit set, the entry imports by the ordinal in its low 16 bits. Otherwise it
      // is the RVA of a 2-byte hint followed by the name.
      if ((entry & 0x80000000u) != 0) {
        ordinal = int(entry & 0xFFFF);
      } else {
        At(entry, 2, "an import's hint");
        name = String(entry + 2, "an import's name");
      }
      void* address = win32::Resolve(dll, name, ordinal);
      if (address == nullptr) {
        const std::string what = dll + "!" + (ordinal >= 0 ? "#" + std::to_string(ordinal) : name);
        unbound_.push_back(what);
        // An import nothing serves is bound to a trap for its name and recorded in unbound_, so
        // the load still completes.
        address = win32::Trap(what);
        if (address == nullptr) Bad("too many unbound imports");
      }
      // The resolved address goes into the address table at the same index as the lookup entry.
      Put32(At(addresses + 4 * i, 4, "an import address table"), uint32_t(reinterpret_cast<uintptr_t>(address)));
    }
  }
}

void PeImage::ReadExports() {
  const uint8_t* e = DirectoryArea(kExportDirectory, 40, "export directory");
  const uint32_t functionCount = Get32(e + 20), nameCount = Get32(e + 24);
  const uint32_t functions = Get32(e + 28), names = Get32(e + 32), ordinals = Get32(e + 36);
  // Limits the counts so the table sizes computed below cannot overflow: 0x10000 * 4 fits easily
  // in 32 bits.
  if (functionCount > 0x10000 || nameCount > functionCount) Bad("malformed export directory");
  // Each table is bounds-checked once here, so the reads in the loop stay inside the image.
  At(functions, functionCount * 4, "the export address table");
  At(names, nameCount * 4, "the export name table");
  At(ordinals, nameCount * 2, "the export ordinal table");
  for (uint32_t i = 0; i < nameCount; ++i) {
    const char* name = String(Get32(base_ + names + 4 * i), "an export's name");
    // The ordinal table gives an index into the address table, not a biased ordinal.
    const uint16_t index = Get16(base_ + ordinals + 2 * i);
    if (index >= functionCount) Bad(std::string("export ") + name + " has no address");
    const uint32_t rva = Get32(base_ + functions + 4 * index);
    At(rva, 1, "an exported routine");
    exports_[name] = rva;
  }
}

void PeImage::SetUpTls() {
  if (directories_[kTlsDirectory].rva == 0) return;
  const uint8_t* t = DirectoryArea(kTlsDirectory, 24, "TLS directory");
  const uint32_t imageBase = uint32_t(reinterpret_cast<uintptr_t>(base_));
  auto rvaOf = [&](uint32_t address, const char* what) {
    // The TLS directory holds absolute addresses, already adjusted by Relocate, so subtracting the
    // actual base gives RVAs.
    const uint32_t rva = address - imageBase;
    At(rva, 1, what);
    return rva;
  };
  const uint32_t start = Get32(t), end = Get32(t + 4), index = Get32(t + 8), callbacks = Get32(t + 12);
  const uint32_t zeroFill = Get32(t + 16);
  // The zero fill is capped at 1 MiB.
  if (end < start || zeroFill > (1u << 20)) Bad("malformed TLS directory");
  if (end > start) At(rvaOf(start, "the TLS template"), end - start, "the TLS template");
  // The image's static thread-local data: one block per thread, the template then zeros.
  tlsBlock_.assign(size_t(end - start) + zeroFill + 1, 0);
  if (end > start) std::memcpy(tlsBlock_.data(), base_ + (start - imageBase), end - start);
  // 0xFFFFFFFF signals that no index was given, the same value tlsIndex_ starts with.
  tlsIndex_ = win32::AllocateModuleTls(tlsBlock_.data());
  if (tlsIndex_ == 0xFFFFFFFFu) Bad("no TLS index left");
  // The allocated index is written into the image's own index variable, where the image's code
  // reads it.
  if (index != 0) Put32(At(rvaOf(index, "the TLS index"), 4, "the TLS index"), tlsIndex_);
  if (callbacks != 0) {
    // The callbacks form a list of absolute addresses ending in zero; each one must lie inside the
    // image.
    for (uint32_t at = rvaOf(callbacks, "the TLS callbacks");; at += 4) {
      const uint32_t callback = Get32(At(at, 4, "the TLS callbacks"));
      if (callback == 0) break;
      rvaOf(callback, "a TLS callback");
      tlsCallbacks_.push_back(callback);
    }
  }
}

void PeImage::Notify(uint32_t reason, const char* what) {
  std::string failure;
  int32_t result = 1;
  // GuardedCall reports through `failure`, with a false result, when the call does not return
  // normally.
  const bool returned = win32::GuardedCall(
      [&] {
        // As the Windows loader: the TLS callbacks first, then the entry point.
        for (uint32_t callback : tlsCallbacks_)
          reinterpret_cast<EntryPoint>(uintptr_t(callback))(base_, reason, nullptr);
        // `result` stays 1 when there is no entry point, so such an image accepts the attach.
        if (entryPoint_ != 0) result = reinterpret_cast<EntryPoint>(base_ + entryPoint_)(base_, reason, nullptr);
      },
      &failure);
  if (!returned) Bad(std::string("failed during the ") + what + " notification: " + failure);
  // Only the attach result is checked; the value returned on detach is ignored.
  if (reason == kProcessAttach && result == 0) Bad("the entry point refused the attach notification");
}

void* PeImage::Export(const char* name) const {
  auto it = exports_.find(name);
  // The stored RVA is turned into an address inside the mapped image.
  return it == exports_.end() ? nullptr : base_ + it->second;
}

}  // namespace vxt
