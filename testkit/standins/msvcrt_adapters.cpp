/*
 * Binds each msvcrt.dll import that a loaded image names to a host function or datum through one
 * table, kMsvcrt, which MsvcrtFunction searches by name. Most entries forward straight to the C
 * library, widening the image's 32-bit sizes. The others bridge the two libraries: the image's
 * FILE pointers into g_iob map to stdout and stderr, locale category numbers are translated,
 * 16-bit wide strings are measured by hand, rand is masked to msvcrt's range, and a fatal runtime
 * stop is reported through Fail. Two entries are data rather than functions, so the image reads
 * them in place.
 */
#include "testkit/standins/msvcrt_adapters.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "framework/abi.h"
#include "testkit/standins/win32_imports.h"

namespace vxt::win32 {

namespace {

using WCHAR16 = uint16_t;

// All cdecl, as msvcrt.dll's functions are.

// msvcrt's FILE is 32 bytes; the images reach the standard streams as &_iob[0..2].
struct MsvcrtFile {
  char* ptr;
  int32_t cnt;
  char* base;
  int32_t flag;
  int32_t file;
  int32_t charbuf;
  int32_t bufsiz;
  char* tmpfname;
};
// The images index _iob in steps of this size, so &g_iob[1] and &g_iob[2] fall where msvcrt's
// stdout and stderr would.
static_assert(sizeof(MsvcrtFile) == 32);
// Stream compares only the addresses of entries 1 and 2. The contents stay zeroed here.
MsvcrtFile g_iob[20] = {};
// Bound as __mb_cur_max. A value of 1 tells the image's runtime that every character takes a
// single byte.
int32_t g_mbCurMax = 1;

// Any other pointer, &g_iob[0] included, is handed to Fail.
FILE* Stream(void* file) {
  if (file == &g_iob[1]) return stdout;
  if (file == &g_iob[2]) return stderr;
  Fail("the image wrote to a stream other than the standard output and error");
}

// Calls the image's initialiser table from begin up to, but not including, end, and skips null
// slots.
void VX_CDECL Initterm(void (**begin)(), void (**end)()) {
  for (; begin < end; ++begin)
    if (*begin != nullptr) (*begin)();
}
// The message carries the runtime's error number, so a test failure shows which fatal error the
// image hit.
void VX_CDECL AmsgExit(int32_t code) { Fail("the image's runtime stopped with fatal error " + std::to_string(code)); }
void VX_CDECL Abort() { Fail("the image called abort"); }
int* VX_CDECL Errno() { return &errno; }
void VX_CDECL Lock(int32_t) {}
void VX_CDECL Unlock(int32_t) {}
void VX_CDECL SetUserMathErr(void*) {}

// The image's sizes arrive as 32-bit values and widen to size_t unchanged.
void* VX_CDECL Malloc(uint32_t n) { return std::malloc(n); }
void* VX_CDECL Calloc(uint32_t n, uint32_t size) { return std::calloc(n, size); }
void* VX_CDECL Realloc(void* p, uint32_t n) { return std::realloc(p, n); }
void VX_CDECL Free(void* p) { std::free(p); }

// The C++ overloads return a const pointer, but msvcrt's C forms return a plain one, so the
// constness is cast away.
void* VX_CDECL Memchr(const void* p, int c, uint32_t n) { return const_cast<void*>(std::memchr(p, c, n)); }
int VX_CDECL Memcmp(const void* a, const void* b, uint32_t n) { return std::memcmp(a, b, n); }
void* VX_CDECL Memcpy(void* d, const void* s, uint32_t n) { return std::memcpy(d, s, n); }
void* VX_CDECL Memmove(void* d, const void* s, uint32_t n) { return std::memmove(d, s, n); }
void* VX_CDECL Memset(void* d, int c, uint32_t n) { return std::memset(d, c, n); }
uint32_t VX_CDECL Strlen(const char* s) { return uint32_t(std::strlen(s)); }
int VX_CDECL Strcmp(const char* a, const char* b) { return std::strcmp(a, b); }
int VX_CDECL Strncmp(const char* a, const char* b, uint32_t n) { return std::strncmp(a, b, n); }
char* VX_CDECL Strchr(const char* s, int c) { return const_cast<char*>(std::strchr(s, c)); }
int VX_CDECL Atoi(const char* s) { return std::atoi(s); }
// Windows' wide characters are 16 bits, the C library's 32.
uint32_t VX_CDECL Wcslen(const WCHAR16* s) {
  // Counts 16-bit units up to the first zero. std::wcslen would step in 32-bit units and misjudge
  // the length.
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}
char* VX_CDECL Strerror(int e) { return std::strerror(e); }
// msvcrt's rand: 0 to RAND_MAX = 0x7FFF, drawn here from the C library's generator so that a
// test can seed both images alike with srand.
int VX_CDECL Rand() { return std::rand() & 0x7FFF; }
void VX_CDECL Srand(uint32_t seed) { std::srand(seed); }

// msvcrt numbers the locale categories differently: LC_ALL 0, COLLATE 1, CTYPE 2, MONETARY 3,
// NUMERIC 4, TIME 5.
char* VX_CDECL Setlocale(int category, const char* locale) {
  // The index is msvcrt's category number. For example, msvcrt's 2 selects this library's
  // LC_CTYPE.
  static const int kCategories[] = {LC_ALL, LC_COLLATE, LC_CTYPE, LC_MONETARY, LC_NUMERIC, LC_TIME};
  // A number outside 0 to 5 has no counterpart here and answers null.
  if (category < 0 || category > 5) return nullptr;
  return std::setlocale(kCategories[category], locale);
}
// The first eighteen fields of both libraries' lconv agree in order and layout.
void* VX_CDECL Localeconv() { return std::localeconv(); }

// Every stream function first maps the image's FILE pointer to a host stream through Stream.
int VX_CDECL Fputc(int c, void* f) { return std::fputc(c, Stream(f)); }
int VX_CDECL Fputs(const char* s, void* f) { return std::fputs(s, Stream(f)); }
// The count is narrowed to 32 bits to match the image's return type.
uint32_t VX_CDECL Fwrite(const void* p, uint32_t size, uint32_t n, void* f) {
  return uint32_t(std::fwrite(p, size, n, Stream(f)));
}
// Both i386 libraries pass a va_list as the address of the first variable argument.
int VX_CDECL Vfprintf(void* f, const char* format, va_list args) { return std::vfprintf(Stream(f), format, args); }
// _read and _close pass the descriptor straight to the host, so descriptors 0 to 2 reach the
// host's standard streams.
int VX_CDECL Read(int fd, void* p, uint32_t n) { return int(::read(fd, p, n)); }
int VX_CDECL Close(int fd) { return ::close(fd); }

// Functions whose Windows and C library forms agree in arguments, results and calling convention.
double VX_CDECL Sin(double x) { return std::sin(x); }
double VX_CDECL Cos(double x) { return std::cos(x); }
double VX_CDECL Tan(double x) { return std::tan(x); }
double VX_CDECL Asin(double x) { return std::asin(x); }
double VX_CDECL Acos(double x) { return std::acos(x); }
double VX_CDECL Atan(double x) { return std::atan(x); }
double VX_CDECL Atan2(double y, double x) { return std::atan2(y, x); }
double VX_CDECL Sqrt(double x) { return std::sqrt(x); }
double VX_CDECL Pow(double x, double y) { return std::pow(x, y); }
double VX_CDECL Floor(double x) { return std::floor(x); }
double VX_CDECL Ceil(double x) { return std::ceil(x); }
double VX_CDECL Fmod(double x, double y) { return std::fmod(x, y); }

// Casts each function or object address to void*, so one table can hold both kinds.
#define VX_BIND(name, fn) {name, reinterpret_cast<void*>(&fn)}

// MsvcrtFunction looks names up only in this table, so an import must be listed here to be bound.
const Binding kMsvcrt[] = {
    VX_BIND("__mb_cur_max", g_mbCurMax),  // data
    VX_BIND("_iob", g_iob),               // data
    VX_BIND("__setusermatherr", SetUserMathErr),
    VX_BIND("_amsg_exit", AmsgExit),
    VX_BIND("_errno", Errno),
    VX_BIND("_initterm", Initterm),
    VX_BIND("_lock", Lock),
    VX_BIND("_unlock", Unlock),
    VX_BIND("_read", Read),
    VX_BIND("_close", Close),
    VX_BIND("abort", Abort),
    VX_BIND("atoi", Atoi),
    VX_BIND("calloc", Calloc),
    VX_BIND("free", Free),
    VX_BIND("malloc", Malloc),
    VX_BIND("realloc", Realloc),
    VX_BIND("fputc", Fputc),
    VX_BIND("fputs", Fputs),
    VX_BIND("fwrite", Fwrite),
    VX_BIND("vfprintf", Vfprintf),
    VX_BIND("localeconv", Localeconv),
    VX_BIND("setlocale", Setlocale),
    VX_BIND("memchr", Memchr),
    VX_BIND("memcmp", Memcmp),
    VX_BIND("memcpy", Memcpy),
    VX_BIND("memmove", Memmove),
    VX_BIND("memset", Memset),
    VX_BIND("strchr", Strchr),
    VX_BIND("strcmp", Strcmp),
    VX_BIND("strerror", Strerror),
    VX_BIND("strlen", Strlen),
    VX_BIND("strncmp", Strncmp),
    VX_BIND("wcslen", Wcslen),
    VX_BIND("rand", Rand),
    VX_BIND("srand", Srand),
    VX_BIND("sin", Sin),
    VX_BIND("cos", Cos),
    VX_BIND("tan", Tan),
    VX_BIND("asin", Asin),
    VX_BIND("acos", Acos),
    VX_BIND("atan", Atan),
    VX_BIND("atan2", Atan2),
    VX_BIND("sqrt", Sqrt),
    VX_BIND("pow", Pow),
    VX_BIND("floor", Floor),
    VX_BIND("ceil", Ceil),
    VX_BIND("fmod", Fmod),
};

#undef VX_BIND

}  // namespace

// ---------------------------------------------------------------- public

void* MsvcrtFunction(const std::string& name) { return FindBinding(kMsvcrt, std::size(kMsvcrt), name); }

}  // namespace vxt::win32
