/*
 * Turns SIGBUS on a guarded mapping into reads of zeros. guard claims one of 64 shared slots for
 * an address range and installs the handler once per process. On a fault inside any slot's range,
 * the handler maps an anonymous read-only page over the faulting page and marks the slot cut
 * short, so the interrupted read resumes and finds zeros. Faults outside every slot go to the
 * handler installed before, else the default action. release frees the slot, and wasCutShort
 * reports the mark until then.
 */
#include "datafiles/MappingGuard.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Slot
{
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cutShort{false};
    std::atomic<bool> taken{false};
};

// Few files are open at once; the handler scans them all.
std::array<Slot, 64> slots;
struct sigaction previousAction;
std::once_flag installed;
std::uintptr_t pageSize = 4096;

void onBusError(int signal, siginfo_t *info, void *context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot &slot : slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        // guard stores begin last and release clears it first, so a nonzero begin means end is
        // already set.
        if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire))
            continue;
        // A zero page in place of the vanished one: the read is repeated and finds 0.
        void *page = reinterpret_cast<void *>(address & ~(pageSize - 1));
        if (mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.cutShort.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    // Not one of ours: whoever handled it before, else the default end.
    if ((previousAction.sa_flags & SA_SIGINFO) && previousAction.sa_sigaction) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // With the default action restored, the retried faulting read ends the process.
    std::signal(SIGBUS, SIG_DFL);
}

void install()
{
    if (const long size = sysconf(_SC_PAGESIZE); size > 0)
        pageSize = std::uintptr_t(size);
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previousAction);
}

} // namespace

bool MappingGuard::guard(const void *begin, qint64 size)
{
    // A guard reused for a new mapping gives up its old slot first.
    release();
    if (!begin || size <= 0)
        return false;
    std::call_once(installed, install);
    for (int i = 0; i < int(slots.size()); ++i) {
        Slot &slot = slots[size_t(i)];
        bool expected = false;
        // The exchange claims a free slot, so guards on different threads never share one.
        if (!slot.taken.compare_exchange_strong(expected, true))
            continue;
        const auto first = reinterpret_cast<std::uintptr_t>(begin);
        slot.cutShort.store(false);
        slot.end.store(first + std::uintptr_t(size), std::memory_order_release);
        slot.begin.store(first, std::memory_order_release);
        m_slot = i;
        return true;
    }
    return false;
}

void MappingGuard::release()
{
    if (m_slot < 0)
        return;
    Slot &slot = slots[size_t(m_slot)];
    slot.begin.store(0, std::memory_order_release);
    slot.end.store(0, std::memory_order_release);
    slot.cutShort.store(false);
    slot.taken.store(false);
    m_slot = -1;
}

bool MappingGuard::wasCutShort() const
{
    return m_slot >= 0 && slots[size_t(m_slot)].cutShort.load(std::memory_order_acquire);
}
