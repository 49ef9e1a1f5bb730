#pragma once

#include <QList>

#include <optional>
#include <utility>

class QWidget;

// ScriptedChooser stands in for a save dialog of the Chooser kind (a seam with
// Choose(parent), Install and a Choice it answers with) while it lives: it answers
// with the choice it is given and records the windows it was asked over.
template <typename Chooser, typename Choice>
class ScriptedChooser : public Chooser {
public:
    explicit ScriptedChooser(std::optional<Choice> choice)
        : m_choice(std::move(choice)), m_previous(Chooser::Install(this))
    {
    }
    ~ScriptedChooser() override { Chooser::Install(m_previous); }
    ScriptedChooser(const ScriptedChooser&) = delete;
    ScriptedChooser& operator=(const ScriptedChooser&) = delete;

    std::optional<Choice> Choose(QWidget* parent) override
    {
        m_parents << parent;
        return m_choice;
    }

    const QList<QWidget*>& Parents() const { return m_parents; }

private:
    std::optional<Choice> m_choice;
    Chooser* m_previous;
    QList<QWidget*> m_parents;
};
