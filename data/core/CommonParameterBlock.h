#pragma once
// Base of the 5400 parameter blocks ("CH_CAL", "USER", ...) and the 5400 event entries. See
// ParameterBlock.h for the behaviour and the shape of a derived block.

#include "data/core/ParameterBlock.h"

struct Quorel5400Family;

class CommonParameterBlock : public ParameterBlock<Quorel5400Family>
{
public:
    CommonParameterBlock() = default;
    explicit CommonParameterBlock(QString name) : ParameterBlock(std::move(name)) {}
};
