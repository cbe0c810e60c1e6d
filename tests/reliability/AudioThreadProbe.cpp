#include "AudioThreadProbe.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define XAVO_PROBE_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define XAVO_PROBE_SANITIZER_HOOKS 1
#endif
#endif

namespace probe {
namespace {

// Plain thread-locals of the executable: reading them allocates nothing.
thread_local bool watching = false;
thread_local long allocations = 0;
thread_local long locks = 0;

void countAllocation() {
    if (watching) ++allocations;
}

void countLock() {
    if (watching) ++locks;
}

}  // namespace

void startWatching() {
    allocations = 0;
    locks = 0;
    watching = true;
}

Counts stopWatching() {
    watching = false;
    Counts counts;
    counts.allocations = allocations;
    counts.locks = locks;
    return counts;
}

}  // namespace probe

#ifdef XAVO_PROBE_SANITIZER_HOOKS

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
void onMalloc(const volatile void*, size_t) { probe::countAllocation(); }
void onFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace

#else

// glibc's own entry points, which the interposed names forward to.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) {
    probe::countAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    probe::countAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
    probe::countAllocation();
    return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size) {
    probe::countAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    probe::countAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    probe::countAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void* valloc(size_t size) {
    probe::countAllocation();
    return __libc_valloc(size);
}
void* pvalloc(size_t size) {
    probe::countAllocation();
    return __libc_pvalloc(size);
}
}

#endif

// Locks: std::mutex and every other user of pthreads' locks comes through
// these names. The next definition (the C library's, or a sanitizer's
// interceptor) does the work.
namespace {
template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
using MutexFn = int (*)(pthread_mutex_t*);
using RwFn = int (*)(pthread_rwlock_t*);
using SpinFn = int (*)(pthread_spinlock_t*);
}  // namespace

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* mutex) {
    static const MutexFn real = next<MutexFn>("pthread_mutex_lock");
    probe::countLock();
    return real(mutex);
}
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    static const MutexFn real = next<MutexFn>("pthread_mutex_trylock");
    probe::countLock();
    return real(mutex);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
    static const RwFn real = next<RwFn>("pthread_rwlock_rdlock");
    probe::countLock();
    return real(lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
    static const RwFn real = next<RwFn>("pthread_rwlock_wrlock");
    probe::countLock();
    return real(lock);
}
int pthread_spin_lock(pthread_spinlock_t* lock) {
    static const SpinFn real = next<SpinFn>("pthread_spin_lock");
    probe::countLock();
    return real(lock);
}
}
