#pragma once

#include "scan/TargetText.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// TargetLookAhead reads target texts (ReadTargetText, which looks names up) on a
// few threads of its own, ahead of their turn and several at once, and hands the
// readings back in the order the texts came: a file of names is not held to one
// name server round trip at a time.
class TargetLookAhead {
public:
    // What one text came to: a block of targets, or the message of its refusal.
    struct Reading {
        std::string text;
        std::optional<TargetBlock> block; // none: refused
        std::string message;
    };

    explicit TargetLookAhead(TargetDefaults defaults);
    // The destructor waits for the lookups in flight; texts not begun are dropped.
    ~TargetLookAhead();
    TargetLookAhead(const TargetLookAhead&) = delete;
    TargetLookAhead& operator=(const TargetLookAhead&) = delete;

    // Waiting counts the texts and refusals queued and not yet taken.
    size_t Waiting() const;
    // Push queues a text to be read.
    void Push(std::string text);
    // PushRefusal queues a refusal made without reading (a file that cannot be
    // read), to be handed out in its turn.
    void PushRefusal(std::string given, std::string message);
    // Take returns the reading of the oldest queued text, waiting for it, or
    // reading it here when no thread has begun it. Waiting() must not be 0.
    Reading Take();

private:
    enum class SlotState { Queued, Reading, Done };
    struct Slot {
        Reading reading;
        SlotState state = SlotState::Queued;
    };

    void Read(Slot& slot) const;
    void ReadQueuedTexts();
    void AddReaderIfNeeded();

    TargetDefaults m_defaults;
    mutable std::mutex m_mutex;
    std::condition_variable m_textQueued;
    std::condition_variable m_textRead;
    std::deque<std::shared_ptr<Slot>> m_slots; // in the order given; the front is taken next
    size_t m_queued = 0;                       // slots no thread has begun
    unsigned m_idleReaders = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_readers;
};
