#pragma once
// Base of the K7, Tlm and NX parameter blocks, the telemetry communications block and the K7 event and
// system entries. See ParameterBlock.h for the behaviour and the shape of a derived block.

#include "data/core/ParameterBlock.h"

struct CorvelleFamily;

class CorvelleCommonParameterBlock : public ParameterBlock<CorvelleFamily>
{
public:
    CorvelleCommonParameterBlock() = default;
    explicit CorvelleCommonParameterBlock(QString name) : ParameterBlock(std::move(name)) {}
};
