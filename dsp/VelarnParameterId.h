#pragma once

namespace TVL
{

// Parameter index: the host's index, the processor's table slot and the
// index under which the DSP receives the value.
enum class VelarnParameterId : int
{
    Power = 0,
    Tune,
    Filter,
    FilterBypass,
    Attack,
    AttackMute,
    Sustain,
    SustainMute,
    Mix,
    DryMute
};

} // namespace TVL
