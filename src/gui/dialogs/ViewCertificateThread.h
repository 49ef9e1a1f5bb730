#pragma once

#include "main/ResultsListTable.h"

#include <memory>

class QWidget;
class UiThreadGate;

// What one viewer thread needs. The widgets are reached only through the gate,
// which turns the thread away once the dialog is gone.
struct ViewCertificateJob {
    std::shared_ptr<UiThreadGate> gate;
    ResultsListTable table;
    QWidget* window;
    QWidget* viewCertButton;
};

// ViewCertificateThread shows the chain and trust the selected row keeps in the
// viewer, modal over the window, with View Cert disabled until it closes. A row
// without a certificate, or whose leaf does not decode, shows nothing.
void ViewCertificateThread(ViewCertificateJob job);
