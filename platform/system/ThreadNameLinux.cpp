/*
 * Hands the name to pthreads, which refuses a longer one rather than cutting it.
 */
#include "platform/system/ThreadName.h"

#include <pthread.h>

void nameThisThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}
