#pragma once

// Which sanitizer this unit is compiled under, the same way for every compiler: GCC says so with
// __SANITIZE_ADDRESS__ / __SANITIZE_THREAD__, Clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUARN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARN_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define QUARN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUARN_THREAD_SANITIZER 1
#endif
#endif
