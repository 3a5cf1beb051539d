#pragma once
// A linear history of snapshots for Undo and Redo of curve edits: the history (CUndoRedoManager),
// the base of its steps (CUndoRedoStep) and the step that holds seven curves of 11 values.

#include <array>
#include <memory>
#include <vector>

class CUndoRedoStep {
public:
    virtual ~CUndoRedoStep() = default;
};

class CUndoRedoCurves : public CUndoRedoStep {
public:
    using Curve = std::array<double, 11>;

    // All curves start at zero.
    CUndoRedoCurves() = default;
    CUndoRedoCurves(const CUndoRedoCurves& other) = default;

    void SetCurve0(const Curve& values) { m_curves[0] = values; }
    void SetCurve1(const Curve& values) { m_curves[1] = values; }
    void SetCurve2(const Curve& values) { m_curves[2] = values; }
    void SetCurve3(const Curve& values) { m_curves[3] = values; }
    void SetCurve4(const Curve& values) { m_curves[4] = values; }
    void SetCurve5(const Curve& values) { m_curves[5] = values; }
    void GetCurve0(Curve& values) const { values = m_curves[0]; }
    void GetCurve1(Curve& values) const { values = m_curves[1]; }
    void GetCurve2(Curve& values) const { values = m_curves[2]; }
    void GetCurve3(Curve& values) const { values = m_curves[3]; }
    void GetCurve4(Curve& values) const { values = m_curves[4]; }
    void GetCurve5(Curve& values) const { values = m_curves[5]; }
    // Curve 6 has no accessors: it travels only with copies of a snapshot.

private:
    std::array<Curve, 7> m_curves{};
};

class CUndoRedoManager {
public:
    // The history starts with the initial step, current index 0.
    explicit CUndoRedoManager(std::unique_ptr<CUndoRedoStep> initialStep);
    CUndoRedoManager(const CUndoRedoManager&) = delete;
    CUndoRedoManager& operator=(const CUndoRedoManager&) = delete;

    // Drops the steps after the current one, appends the step and makes it current; with a limit,
    // the oldest steps beyond it are dropped.
    void Push(std::unique_ptr<CUndoRedoStep> step);
    // Moves back (forward) one step when possible; returns the current index.
    int Undo();
    int Redo();
    bool CanUndo() const { return m_nCurrent > 0; }
    bool CanRedo() const { return m_nCurrent < static_cast<int>(m_steps.size()) - 1; }

    // The step at the current index; std::invalid_argument when the index is outside the history.
    CUndoRedoStep* GetCurrentStep() const;
    int GetCurrentIndex() const { return m_nCurrent; }
    void SetCurrentIndex(int index) { m_nCurrent = index; }
    // The largest number of steps kept; -1, no limit.
    int GetLimit() const { return m_nLimit; }

private:
    int m_nCurrent = -1;
    int m_nLimit = -1;
    std::vector<std::unique_ptr<CUndoRedoStep>> m_steps;
};
