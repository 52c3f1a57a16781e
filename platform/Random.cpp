/*
 * Supplies random bytes from the kernel's getrandom through a process-wide atomic pointer, which
 * tests may swap for a source of their own.
 */
#include "platform/Random.h"

#include <atomic>
#include <cerrno>
#include <sys/random.h>

namespace {

class TSystemRandomSource final : public IRandomSource {
public:
    bool Fill(std::span<std::uint8_t> bytes) override
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // getrandom may return fewer bytes than asked, so the loop continues from where it
            // stopped; an interrupted call is retried.
            const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += static_cast<std::size_t>(got);
        }
        return true;
    }
};

TSystemRandomSource systemRandomSource;
std::atomic<IRandomSource*> currentRandomSource{&systemRandomSource};

} // namespace

IRandomSource& RandomSource()
{
    return *currentRandomSource.load(std::memory_order_acquire);
}

void SetRandomSource(IRandomSource* source)
{
    currentRandomSource.store(source ? source : &systemRandomSource, std::memory_order_release);
}
