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

// ViewCertificateThread shows the cached certificate of the selected row's address
// in the viewer, modal over the window, with View Cert disabled until it closes.
// A missing, empty or undecodable cache file shows nothing.
void ViewCertificateThread(ViewCertificateJob job);
