// Linked into the window programs of the build with AddressSanitizer only (cmake/sanitizers.cmake).
//
// Those programs record the whole stack of every allocation (fast_unwind_on_malloc=0, see
// address_sanitizer_defaults.cpp.in), and a whole stack through GTK's libraries, which keep no frame pointers,
// is unwound from their tables under a lock that every other allocating thread waits for. OpenSSL's password
// key derivation allocates and frees a block on each of its 600,000 rounds: one password check took some 30 s
// of the worker there (1.5 s with quick unwinding, 0.3 s unchecked) and held the main loop's own allocations
// back meanwhile, so a login outlasted every wait of the window tests. OpenSSL is not instrumented, so its
// blocks, taken from the C library's allocator directly, lose nothing of what the checker sees of the
// project's code; the back end's checked tests, which unwind quickly, still hold the project's use of OpenSSL
// to every check of the allocator, leaks included.

#include <openssl/crypto.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {

void* crypto_malloc(std::size_t size, const char*, int) { return __libc_malloc(size); }
void* crypto_realloc(void* block, std::size_t size, const char*, int) { return __libc_realloc(block, size); }
void crypto_free(void* block, const char*, int) { __libc_free(block); }

// Before main: OpenSSL takes other functions only while it has allocated nothing.
[[gnu::constructor]] void allocate_crypto_unrecorded() {
  if (CRYPTO_set_mem_functions(crypto_malloc, crypto_realloc, crypto_free) == 1) return;
  std::fputs("OpenSSL allocated before its allocation functions could be set\n", stderr);
  std::abort();
}

}  // namespace
