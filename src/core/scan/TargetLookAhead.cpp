#include "scan/TargetLookAhead.h"

#include <system_error>

namespace {

// Lookups that may run at once: enough to hide a name server's round trip behind
// the scans, few enough not to flood it.
constexpr size_t MostReaders = 16;

} // namespace

TargetLookAhead::TargetLookAhead(TargetDefaults defaults) : m_defaults(std::move(defaults))
{
}

TargetLookAhead::~TargetLookAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_textQueued.notify_all();
    for (std::thread& reader : m_readers)
        reader.join();
}

size_t TargetLookAhead::Waiting() const
{
    const std::lock_guard lock(m_mutex);
    return m_slots.size();
}

void TargetLookAhead::Push(std::string text)
{
    {
        const std::lock_guard lock(m_mutex);
        auto slot = std::make_shared<Slot>();
        slot->reading.text = std::move(text);
        m_slots.push_back(std::move(slot));
        ++m_queued;
        AddReaderIfNeeded();
    }
    m_textQueued.notify_one();
}

void TargetLookAhead::PushRefusal(std::string given, std::string message)
{
    const std::lock_guard lock(m_mutex);
    auto slot = std::make_shared<Slot>();
    slot->reading = {std::move(given), std::nullopt, std::move(message)};
    slot->state = SlotState::Done;
    m_slots.push_back(std::move(slot));
}

TargetLookAhead::Reading TargetLookAhead::Take()
{
    std::unique_lock lock(m_mutex);
    const std::shared_ptr<Slot> slot = std::move(m_slots.front());
    m_slots.pop_front();
    if (slot->state == SlotState::Queued) {
        slot->state = SlotState::Reading;
        --m_queued;
        lock.unlock();
        Read(*slot);
        return std::move(slot->reading);
    }
    m_textRead.wait(lock, [&] { return slot->state == SlotState::Done; });
    return std::move(slot->reading);
}

void TargetLookAhead::Read(Slot& slot) const
{
    slot.reading.block = ReadTargetText(slot.reading.text, m_defaults, slot.reading.message);
}

// AddReaderIfNeeded starts one more reader while texts wait behind the one Take
// will read itself and no reader is idle. Called under the lock.
void TargetLookAhead::AddReaderIfNeeded()
{
    if (m_queued < 2 || m_queued <= m_idleReaders || m_readers.size() >= MostReaders)
        return;
    try {
        m_readers.emplace_back([this] { ReadQueuedTexts(); });
    } catch (const std::system_error&) {
        // No thread to be had: Take reads the texts itself, one at a time.
    }
}

void TargetLookAhead::ReadQueuedTexts()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idleReaders;
        m_textQueued.wait(lock, [this] { return m_stopping || m_queued > 0; });
        --m_idleReaders;
        if (m_stopping)
            return;
        std::shared_ptr<Slot> slot;
        for (const std::shared_ptr<Slot>& queued : m_slots) {
            if (queued->state == SlotState::Queued) {
                slot = queued;
                break;
            }
        }
        slot->state = SlotState::Reading;
        --m_queued;
        lock.unlock();
        Read(*slot);
        lock.lock();
        slot->state = SlotState::Done;
        m_textRead.notify_all();
    }
}
