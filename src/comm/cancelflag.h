#pragma once

#include <atomic>

// Asks a running channel operation to stop. Whoever runs the operation owns the
// flag; any thread may call Cancel(). Channels look at it between packets and at
// least every WaitSliceMs while they wait, and then end with CommError::Cancelled.
class CancelFlag
{
public:
    static constexpr int WaitSliceMs = 100;

    void Cancel() { m_cancelled.store(true); }
    void Reset() { m_cancelled.store(false); }
    bool isCancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};
