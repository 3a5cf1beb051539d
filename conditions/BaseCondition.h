#pragma once
// The part shared by the four kinds of boundary condition: the geometry model of the assembly the
// condition belongs to.

class CBaseCondition {
public:
    virtual ~CBaseCondition() = default;

    int GetModel() const { return Model; }
    void SetModel(int model) { Model = model; }

    // Geometry model number; -1 after a reset.
    int Model = -1;
};
