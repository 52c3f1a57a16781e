// The focus chain of the unbound fields: a link that cannot take the focus
// hands on to its own link when it is one of these fields.
#pragma once

class QWidget;

// The first control from `link` along the forward (or backward) links that
// can take the focus; none when the walk ends or comes back to a control
// already visited, `from` included.
QWidget* SkippingChainTarget(const QWidget* from, QWidget* link, bool forward);
