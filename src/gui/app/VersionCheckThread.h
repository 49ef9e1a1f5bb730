#pragma once

#include <memory>

class CMirelundDlg;
class UiThreadGate;

// VersionCheckThreadProc asks the version server for the current version and, when
// it differs from this one, puts the notice into the dialog's version label. The
// dialog is reached only through the gate, so it may close at any moment, also
// while the server keeps the thread waiting.
void VersionCheckThreadProc(CMirelundDlg* dialog, std::shared_ptr<UiThreadGate> gate);
