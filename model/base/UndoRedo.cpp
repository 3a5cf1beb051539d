#include "model/base/UndoRedo.h"

#include <stdexcept>

CUndoRedoManager::CUndoRedoManager(std::unique_ptr<CUndoRedoStep> initialStep)
{
    Push(std::move(initialStep));
}

void CUndoRedoManager::Push(std::unique_ptr<CUndoRedoStep> step)
{
    // The redo branch goes, newest first.
    while (static_cast<int>(m_steps.size()) > m_nCurrent + 1 && !m_steps.empty())
        m_steps.pop_back();
    m_steps.push_back(std::move(step));
    if (m_nLimit != -1) {
        const int excess = static_cast<int>(m_steps.size()) - m_nLimit;
        if (excess >= 1)
            m_steps.erase(m_steps.begin(), m_steps.begin() + excess);
    }
    m_nCurrent = static_cast<int>(m_steps.size()) - 1;
}

int CUndoRedoManager::Undo()
{
    if (m_nCurrent > 0)
        --m_nCurrent;
    return m_nCurrent;
}

int CUndoRedoManager::Redo()
{
    if (m_nCurrent < static_cast<int>(m_steps.size()) - 1)
        ++m_nCurrent;
    return m_nCurrent;
}

CUndoRedoStep* CUndoRedoManager::GetCurrentStep() const
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_steps.size()))
        throw std::invalid_argument("CUndoRedoManager: no step at the current index");
    return m_steps[static_cast<std::size_t>(m_nCurrent)].get();
}
