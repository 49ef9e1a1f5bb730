#include "main/UiThreadGate.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

bool UiThreadGate::Run(const std::function<void()>& work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return false;
    }
    if (QThread::currentThread() == application->thread()) {
        return RunIfOpen(work);
    }
    // The application object lives as long as the process runs its event loop,
    // unlike the dialog, so it is the safe receiver of the queued call.
    bool ran = false;
    QMetaObject::invokeMethod(
        application, [this, &work, &ran] { ran = RunIfOpen(work); }, Qt::BlockingQueuedConnection);
    return ran;
}

void UiThreadGate::Post(std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        application, [gate = shared_from_this(), work = std::move(work)] { gate->RunIfOpen(work); },
        Qt::QueuedConnection);
}

void UiThreadGate::Close()
{
    m_open = false;
}

bool UiThreadGate::RunIfOpen(const std::function<void()>& work)
{
    if (!m_open) {
        return false;
    }
    work();
    return true;
}
