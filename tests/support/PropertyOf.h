#pragma once

#include <QObject>
#include <QVariant>

// PropertyOf reads a widget's state the way tests read it: through its Qt property
// of that name, as a Value.
template <typename Value>
Value PropertyOf(const QObject* object, const char* name)
{
    return object->property(name).value<Value>();
}
