// no_threads_library.cpp - preloaded (LD_PRELOAD) before the C library, it
// makes every thread fail to start, as the system does when a process is
// at its limit of threads (tool_test.py).
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
{
    return EAGAIN;
}
