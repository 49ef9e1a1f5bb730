#pragma once

#include "controls/CStaticHyperLink.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

// The classes of the main dialog's custom-drawn controls. Each is its plain Qt
// base until the custom class takes its place here.
using ShadeButton = QPushButton;
using HyperLinkLabel = CStaticHyperLink;
using ResultsListControl = QTreeWidget;
