// Any bytes as a configuration container: reading never faults, takes every
// file of a container's size up to the limit and refuses every shorter one.
#include "storage/EncryptedFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One file in memory, rewritten for every input.
int ContainerFile()
{
    static const int fd = memfd_create("container", MFD_CLOEXEC);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = ContainerFile();
    if (fd < 0 || ftruncate(fd, 0) != 0
        || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    TTextBlock block = TTextBlock::WithText("before", false);
    const bool read = ReadEncryptedFile("/proc/self/fd/" + std::to_string(fd), block);
    if (read != (size >= ContainerPrefixSize && size <= ContainerMaxFileSize))
        std::abort();
    if (read ? block.Count() != size - ContainerPrefixSize || block.Bytes().size() != size - ContainerPrefixSize + 4
             : block.Text() != "before")
        std::abort();
    return 0;
}
