#pragma once

#include "controls/CStaticHyperLink.h"
#include "controls/CxShadeButton.h"
#include "results/CEnhancedListCtrl.h"

// The classes of the main dialog's custom-drawn controls.
using ShadeButton = CxShadeButton;
using HyperLinkLabel = CStaticHyperLink;
using ResultsListControl = CEnhancedListCtrl;
