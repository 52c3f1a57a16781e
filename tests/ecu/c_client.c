/* A C program using the simulated ECU link library through its C ABI alone:
 * version, connect, bytes written and read back, the live packet, disconnect.
 * argv[1]: the library; SERQOR_SIM_EEPROM names a file of this test's own. */
#include "link/EcuLinkAbi.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int failures = 0;

#define CHECK(cond)                                                   \
    do {                                                              \
        if (!(cond)) {                                                \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                               \
        }                                                             \
    } while (0)

/* Each slot is converted to its operation's own type before the call. */
#define SLOT(type, link, pos) ((type)(link)->ops[pos])

int main(int argc, char** argv)
{
    const char* eeprom = getenv("SERQOR_SIM_EEPROM");
    if (argc != 2 || !eeprom) {
        fprintf(stderr, "usage: SERQOR_SIM_EEPROM=FILE c_client LIBRARY\n");
        return 2;
    }
    /* Removes any EEPROM file left from an earlier run, so the values read below are the library's
       defaults. */
    unlink(eeprom);

    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    TCreateClassInstance create;
    TDestroyClassInstance destroy;
    TGetDLLVersion version;
    /* ISO C has no cast from void* to a function pointer; POSIX lets the bits be copied. */
    void* p = dlsym(library, ECU_EXPORT_CREATE);
    /* Copies the pointer's bits into the function pointer. */
    memcpy(&create, &p, sizeof create);
    p = dlsym(library, ECU_EXPORT_DESTROY);
    memcpy(&destroy, &p, sizeof destroy);
    p = dlsym(library, ECU_EXPORT_VERSION);
    memcpy(&version, &p, sizeof version);
    CHECK(create && destroy && version);
    /* Nothing below can run without all three exports. */
    if (!create || !destroy || !version)
        return 1;

    FILE_VERSION_DATA v;
    memset(&v, 0, sizeof v);
    CHECK(version(&v));
    CHECK(v.Major == 4 && v.Minor == 9 && v.Release == 3);
    /* A null version record is refused. */
    CHECK(!version(NULL));

    /* Every later call goes through the link's ops table, with each slot cast to its own function
       type by SLOT. */
    TEcuLink* link = create();
    CHECK(link && link->ops);
    if (!link || !link->ops)
        return 1;

    /* The same six steps, in the same order, as the C++ fixture's Connect. */
    SLOT(TEcuPrepareLink, link, ECU_OP_PREPARE_LINK)(link, 0);
    SLOT(TEcuOpenLink, link, ECU_OP_OPEN_LINK)(link, 4);
    SLOT(TEcuSelectMode, link, ECU_OP_SELECT_MODE0)(link);
    SLOT(TEcuPrepareConnect, link, ECU_OP_PREPARE_CONNECT)(link, 0);
    unsigned char record[ECU_IDENTIFICATION_SIZE];
    CHECK(SLOT(TEcuReadIdentification, link, ECU_OP_READ_IDENTIFICATION)(link, record));
    CHECK(record[0] == 0x01 && record[1] == 0x24);
    CHECK(SLOT(TEcuCompleteConnect, link, ECU_OP_COMPLETE_CONNECT)(link) != 0);
    CHECK(SLOT(TEcuIsConnected, link, ECU_OP_IS_CONNECTED)(link) != 0);
    CHECK(SLOT(TEcuGetPort, link, ECU_OP_GET_PORT)(link) == 4);

    int value = -1;
    CHECK(SLOT(TEcuReadAtAddress, link, ECU_OP_READ_AT_ADDRESS)(link, 0, 163, &value));
    CHECK(value == 0x44);
    CHECK(SLOT(TEcuWriteAtAddress, link, ECU_OP_WRITE_AT_ADDRESS)(link, 0, 207, 180));
    CHECK(SLOT(TEcuReadAtAddress, link, ECU_OP_READ_AT_ADDRESS)(link, 0, 207, &value));
    CHECK(value == 180);
    /* A signed word written at address 100 round-trips a negative value. */
    CHECK(SLOT(TEcuWriteAtAddress, link, ECU_OP_WRITE_AT_ADDRESS)(link, ECU_CODE_WORD | ECU_CODE_SIGNED, 100, -300));
    CHECK(SLOT(TEcuReadAtAddress, link, ECU_OP_READ_AT_ADDRESS)(link, ECU_CODE_WORD | ECU_CODE_SIGNED, 100, &value));
    CHECK(value == -300);
    /* Address 300 is rejected, and 2 is the code the C++ tests call ecBadAddress. */
    CHECK(!SLOT(TEcuWriteAtAddress, link, ECU_OP_WRITE_AT_ADDRESS)(link, 0, 300, 1));
    CHECK(SLOT(TEcuGetErrorCode, link, ECU_OP_GET_ERROR_CODE)(link) == 2);

    int buffer[ECU_PACKET_CAPACITY_WORDS];
    memset(buffer, 0, sizeof buffer);
    /* Word 0 gives the capacity in words and comes back as the byte count 9; the data starts after
       it. */
    buffer[0] = ECU_PACKET_CAPACITY_WORDS;
    unsigned char* data = (unsigned char*)buffer + 4;
    CHECK(SLOT(TEcuReadPacket, link, ECU_OP_READ_PACKET)(link, ECU_CODE_PACKET, data, &buffer[0]));
    CHECK(buffer[0] == 9);
    CHECK(data[5] == 100); /* the default position */
    CHECK(data[6] <= 2 && data[7] <= 3);

    /* After Disconnect the link reports unconnected and reads fail. */
    SLOT(TEcuDisconnect, link, ECU_OP_DISCONNECT)(link);
    CHECK(SLOT(TEcuIsConnected, link, ECU_OP_IS_CONNECTED)(link) == 0);
    CHECK(!SLOT(TEcuReadAtAddress, link, ECU_OP_READ_AT_ADDRESS)(link, 0, 163, &value));
    /* Destroy runs before dlclose because its code lives in the library. */
    destroy(link);
    dlclose(library);

    if (failures == 0)
        printf("c_client: all checks passed\n");
    /* Exits with 0 only when every CHECK passed, 1 on failed checks and 2 on bad usage. */
    return failures == 0 ? 0 : 1;
}
