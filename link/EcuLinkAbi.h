/*
 * The contract between the configuration program and an ECU link library.
 *
 * A link library exports, with C linkage, _CreateClassInstance,
 * _DestroyClassInstance and _GetDLLVersion. The link object it creates starts
 * with a pointer to its table of operations; slot n holds the operation of
 * position n, called with the link object first. Slots not listed here may be
 * null. Every value crosses as a 32-bit int holding the ECU raw value; only
 * the live-data packet travels as bytes.
 *
 * The program exports VqpHostFindWindow and VqpHostSendMessage
 * (platform/HostWindowApi.h); a library looks them up at run time to send
 * WM_LINKSTATE and WM_LINKPROGRESS to the windows registered as "TFormMain",
 * "TFormConfig" and "TFormAttesa". A host without them receives no messages.
 */
#ifndef VQP_ECU_LINK_ABI_H
#define VQP_ECU_LINK_ABI_H

#include <stdbool.h>
#include <stdint.h>

/* The window API the host program exports. */
#include "platform/HostWindowApi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FILE_VERSION_DATA {
    uint32_t Major;
    uint32_t Minor;
    uint32_t Release;
    uint32_t Build;
} FILE_VERSION_DATA;

typedef void (*TEcuLinkOp)(void);

typedef struct TEcuLink {
    const TEcuLinkOp* ops;
} TEcuLink;

/* The table holds at least this many slots. */
#define ECU_LINK_OP_COUNT 65

/* Positions in the table of operations. */
enum {
    ECU_OP_GET_PORT = 1,
    ECU_OP_PREPARE_LINK = 2,
    ECU_OP_OPEN_LINK = 4,
    ECU_OP_CLOSE_LINK = 13,
    ECU_OP_IS_CONNECTED = 17,
    ECU_OP_COMPLETE_CONNECT = 18,
    ECU_OP_DISCONNECT = 19,
    ECU_OP_GET_ERROR_CODE = 20,
    ECU_OP_SELECT_MODE0 = 23,
    ECU_OP_SELECT_MODE1 = 24,
    ECU_OP_READ_VALUE = 29,
    ECU_OP_READ_ITEM = 30,
    ECU_OP_READ_PACKET = 31,
    ECU_OP_WRITE_ARRAY = 32,
    ECU_OP_WRITE_VALUE = 33,
    ECU_OP_WRITE_ITEM = 34,
    ECU_OP_WRITE_CELL = 35,
    ECU_OP_WRITE_ROW = 36,
    ECU_OP_READ_IDENTIFICATION = 46,
    ECU_OP_PREPARE_CONNECT = 52,
    ECU_OP_WRITE_AT_ADDRESS = 62,
    ECU_OP_READ_CELL = 63,
    ECU_OP_READ_AT_ADDRESS = 64
};

/* The signature of each operation. */
typedef int (*TEcuGetPort)(TEcuLink* link);
typedef void (*TEcuPrepareLink)(TEcuLink* link, int zero);
typedef void (*TEcuOpenLink)(TEcuLink* link, int port);
typedef void (*TEcuCloseLink)(TEcuLink* link);
typedef int (*TEcuIsConnected)(TEcuLink* link);
typedef int (*TEcuCompleteConnect)(TEcuLink* link);
typedef void (*TEcuDisconnect)(TEcuLink* link);
typedef int (*TEcuGetErrorCode)(TEcuLink* link);
typedef void (*TEcuSelectMode)(TEcuLink* link);
typedef bool (*TEcuReadValue)(TEcuLink* link, int code, int* value);
typedef bool (*TEcuReadItem)(TEcuLink* link, int code, int* value, int index);
typedef bool (*TEcuReadPacket)(TEcuLink* link, int code, unsigned char* data, int* length);
typedef bool (*TEcuWriteArray)(TEcuLink* link, int code, const int* values);
typedef bool (*TEcuWriteValue)(TEcuLink* link, int code, int value);
typedef bool (*TEcuWriteItem)(TEcuLink* link, int code, int index, int value);
typedef bool (*TEcuWriteCell)(TEcuLink* link, int code, int row, int column, int value);
typedef bool (*TEcuWriteRow)(TEcuLink* link, int code, const int* values, int row);
typedef bool (*TEcuReadIdentification)(TEcuLink* link, unsigned char* record);
typedef void (*TEcuPrepareConnect)(TEcuLink* link, int zero);
typedef bool (*TEcuWriteAtAddress)(TEcuLink* link, int code, int address, int value);
typedef bool (*TEcuReadCell)(TEcuLink* link, int code, int* value, int row, int column);
typedef bool (*TEcuReadAtAddress)(TEcuLink* link, int code, int address, int* value);

/* Data code bits. */
#define ECU_CODE_SERIAL_MASK 0x000FFu
#define ECU_CODE_ARRAY 0x100u
#define ECU_CODE_WORD 0x200u
#define ECU_CODE_SIGNED 0x400u
#define ECU_CODE_PACKET 0x800u
#define ECU_CODE_COUNT_SHIFT 12
#define ECU_CODE_COUNT_MASK 0xFF000u

/* The live-data packet: the length word holds the buffer's capacity in 32-bit
 * words on entry; the packet bytes have room for 252 bytes. */
#define ECU_PACKET_CAPACITY_WORDS 64
#define ECU_PACKET_MAX_BYTES 252

/* Identification record length. */
#define ECU_IDENTIFICATION_SIZE 8

/* GetErrorCode: the ECU's port is held by another program. */
#define ECU_ERROR_PORT_IN_USE 16

/* Messages a link library sends to the program's windows. */
#define WM_LINKSTATE 0x8190    /* lParam 1: link up, 0: link down */
#define WM_LINKPROGRESS 0x8191 /* wParam: percent; lParam nonzero: add, zero: set */

/* Library exports. */
#define ECU_EXPORT_CREATE "_CreateClassInstance"
#define ECU_EXPORT_DESTROY "_DestroyClassInstance"
#define ECU_EXPORT_VERSION "_GetDLLVersion"
typedef TEcuLink* (*TCreateClassInstance)(void);
typedef void (*TDestroyClassInstance)(TEcuLink* link);
typedef bool (*TGetDLLVersion)(FILE_VERSION_DATA* version);

#ifdef __cplusplus
}
#endif

#endif
