/* What the recording link library was asked: every transfer in call order,
 * with its slot, its data code and its other arguments. The library exports
 * RecordingLinkStateOf; all calls come from the main thread. */
#ifndef VQP_RECORDING_LINK_STATE_H
#define VQP_RECORDING_LINK_STATE_H

#ifdef __cplusplus
extern "C" {
#endif

#define RECORDING_LINK_MAX_CALLS 64
#define RECORDING_LINK_MAX_VALUES 8

typedef struct RecordedCall {
    int op;   /* position in the table of operations */
    int code; /* data code */
    /* The int arguments after the code, in call order (index, row, column,
     * address, value); pointers are not among them. */
    int args[4];
    int argCount;
    /* The values an array write passed through its pointer. */
    int values[RECORDING_LINK_MAX_VALUES];
    int valueCount;
} RecordedCall;

typedef struct RecordingLinkState {
    int connected; /* what IsConnected answers */
    int callCount;
    RecordedCall calls[RECORDING_LINK_MAX_CALLS];
} RecordingLinkState;

#define RECORDING_LINK_STATE_EXPORT "RecordingLinkStateOf"
typedef RecordingLinkState* (*TRecordingLinkStateOf)(void);

#ifdef __cplusplus
}
#endif

#endif
