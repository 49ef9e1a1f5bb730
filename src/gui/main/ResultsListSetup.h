#pragma once

#include <QIcon>

class CEnhancedListCtrl;

// InitResultsList sets the results list up: full-row extended selection, movable columns and
// tips for cut texts; the six result columns with their widths; a 28-pixel header in
// its own font; rowImage as the 24 x 24 image of every row.
void InitResultsList(CEnhancedListCtrl* list, const QIcon& rowImage);
