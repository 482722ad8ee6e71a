// Loads a 32-bit Windows DLL (a shipped .qpx) into the test program, as the Windows loader would:
// sections mapped at their addresses (relocated when the preferred base is taken), imports bound
// to the test kit's stand-ins, static TLS set up, TLS callbacks and the entry point run with the
// attach notification. The emulator runs the image's i386 code like the program's own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vxt {

// Why an image could not be loaded; the message names the file and the cause.
class PeLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PeImage {
 public:
  // Loads the DLL at `path`. Throws PeLoadError for a file that cannot be mapped (truncated,
  // malformed, not a 32-bit DLL) or whose entry point refuses the attach notification.
  static std::unique_ptr<PeImage> Load(const std::string& path);
  // Loads an image from bytes already read; `name` stands for the file in messages.
  static std::unique_ptr<PeImage> Load(const std::vector<uint8_t>& file, const std::string& name);
  // Tells the image it is detached, as the Windows loader does when the library is freed, and unmaps it.
  ~PeImage();
  PeImage(const PeImage&) = delete;
  PeImage& operator=(const PeImage&) = delete;

  void* Export(const char* name) const;  // null when not exported
  uint8_t* base() const { return base_; }
  bool Contains(const void* p) const { return p >= base_ && p < base_ + size_; }
  uint32_t preferredBase() const { return preferredBase_; }
  bool relocated() const { return uint32_t(reinterpret_cast<uintptr_t>(base_)) != preferredBase_; }
  // "DLL!name" (or "DLL!#ordinal") of every import bound to a trap because nothing could serve it.
  const std::vector<std::string>& unboundImports() const { return unbound_; }
  const std::string& name() const { return name_; }

 private:
  PeImage() = default;
  void Map(const std::vector<uint8_t>& file);
  void Relocate();
  void BindImports();
  void ReadExports();
  void SetUpTls();
  void Notify(uint32_t reason, const char* what);
  [[noreturn]] void Bad(const std::string& cause) const;
  // The image's bytes at `rva`, `size` of them, or a load error naming `what`.
  uint8_t* At(uint32_t rva, uint32_t size, const char* what) const;
  const char* String(uint32_t rva, const char* what) const;
  // The directory's area, which must lie inside one of the image's sections.
  uint8_t* DirectoryArea(int directory, uint32_t minimum, const char* what) const;

  std::string name_;
  uint8_t* base_ = nullptr;
  uint32_t size_ = 0;
  uint32_t preferredBase_ = 0;
  uint32_t entryPoint_ = 0;
  struct Directory {
    uint32_t rva = 0, size = 0;
  } directories_[16];
  struct Span {
    uint32_t rva, size;
  };
  std::vector<Span> sections_;
  std::vector<std::string> unbound_;
  std::map<std::string, uint32_t> exports_;  // name -> rva
  std::vector<uint32_t> tlsCallbacks_;       // addresses
  uint32_t tlsIndex_ = 0xFFFFFFFFu;
  std::vector<uint8_t> tlsBlock_;
  bool attached_ = false;
};

}  // namespace vxt
