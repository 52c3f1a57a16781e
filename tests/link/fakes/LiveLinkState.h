/* What the refresher tests' link library answers and what it was asked. The
 * library exports LiveLinkStateOf; all calls come from the main thread. */
#ifndef VQP_LIVE_LINK_STATE_H
#define VQP_LIVE_LINK_STATE_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LiveLinkState {
    /* Answers. */
    int connected;   /* IsConnected */
    int failReads;   /* this many reads fail, then they succeed again */
    int value;       /* ReadValue and ReadItem store value + element number */
    int packetBytes; /* packet bytes delivered: value + byte number */
    /* Questions. */
    int isConnectedCalls;
    int reads;
    int readValueCalls;
    int readItemCalls;
    int readPacketCalls;
    int lastCode;
    int lastIndex;
    int lengthOnEntry; /* the packet's length word as the read found it */
} LiveLinkState;

#define LIVE_LINK_STATE_EXPORT "LiveLinkStateOf"
typedef LiveLinkState* (*TLiveLinkStateOf)(void);

#ifdef __cplusplus
}
#endif

#endif
