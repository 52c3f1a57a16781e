// Alt and a button's underlined letter click the button at once, as the
// keyboard user of a dialog expects: the toolkit's animated click comes a
// moment later, so an Enter typed right after would close the dialog first.
#pragma once

class QWidget;

// For every button inside `window` that exists now.
void MakeMnemonicsImmediate(QWidget* window);
