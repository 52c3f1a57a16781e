/*
 * The window API the host program exports to the libraries it loads: a link
 * library looks these functions up at run time (dlsym(RTLD_DEFAULT, ...)) to
 * find a window registered under its class name and send it a message. A
 * host that exports none is sent nothing. Plain C, for libraries in any
 * language.
 */
#ifndef VQP_HOST_WINDOW_API_H
#define VQP_HOST_WINDOW_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VQP_HOST_FIND_WINDOW "VqpHostFindWindow"
#define VQP_HOST_SEND_MESSAGE "VqpHostSendMessage"
typedef void* (*TVqpHostFindWindow)(const char* className);
typedef intptr_t (*TVqpHostSendMessage)(void* window, unsigned msg, uintptr_t wParam, intptr_t lParam);

/* Defined by the host program (platform/HostWindows.cpp); libraries look
 * them up rather than link to them. */
void* VqpHostFindWindow(const char* className);
intptr_t VqpHostSendMessage(void* window, unsigned msg, uintptr_t wParam, intptr_t lParam);

#ifdef __cplusplus
}
#endif

#endif
