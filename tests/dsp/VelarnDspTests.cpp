#include "DspReference.h"
#include "FloatingPointMode.h"
#include "ForcedSimdPath.h"
#include "TestSignals.h"
#include "ToneTable.h"
#include "VelarnDsp.h"
#include "VelarnParameterId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace TVL::test
{
namespace
{

using Id = VelarnParameterId;

void set (VelarnDsp& dsp, Id id, float value) { dsp.setParameter (static_cast<int> (id), value); }

// The "Snare" program's raw values.
void setSnare (VelarnDsp& dsp)
{
    set (dsp, Id::Power, 1.0f);
    set (dsp, Id::Tune, 0.604f);
    set (dsp, Id::Filter, 3.0f);
    set (dsp, Id::FilterBypass, 0.0f);
    set (dsp, Id::Attack, 0.512f);
    set (dsp, Id::AttackMute, 0.0f);
    set (dsp, Id::Sustain, 0.308f);
    set (dsp, Id::SustainMute, 0.0f);
    set (dsp, Id::Mix, 0.307f);
    set (dsp, Id::DryMute, 0.0f);
}

std::unique_ptr<VelarnDsp> preparedDsp (double sampleRate = 44100.0, int channels = 2, int blockSize = 512)
{
    auto dsp = std::make_unique<VelarnDsp> (nullptr);
    dsp->prepare (sampleRate, blockSize, channels, channels);
    return dsp;
}

// Channel buffers with the pointer arrays that process takes.
template <typename Sample>
struct Buffers
{
    std::vector<std::vector<Sample>> data;
    std::vector<Sample*> pointers;

    Buffers (int channels, size_t numSamples, double sampleRate)
    {
        for (int c = 0; c < channels; ++c)
        {
            auto hits = drumHits (numSamples, sampleRate, static_cast<uint32_t> (c + 1));
            data.emplace_back (hits.begin(), hits.end());
        }
        refresh();
    }

    void refresh()
    {
        pointers.clear();
        for (auto& d : data)
            pointers.push_back (d.data());
    }

    void process (VelarnDsp& dsp, int offset, int numSamples)
    {
        std::vector<Sample*> at;
        for (auto* p : pointers)
            at.push_back (p + offset);
        dsp.process (numSamples, at.data(), at.data());
    }
};

TEST (VelarnDsp, DefaultsAndZeroMixPassInputUnchanged)
{
    for (const bool raised : { false, true })
    {
        auto dsp = preparedDsp();
        if (raised)
        {
            set (*dsp, Id::Attack, 1.0f);
            set (*dsp, Id::Sustain, 1.0f);
            set (*dsp, Id::Filter, 0.0f);
            set (*dsp, Id::Power, 0.0f);
        }
        Buffers<double> buffers (2, 20000, 44100.0);
        const auto input = buffers.data;
        buffers.process (*dsp, 0, 20000);
        EXPECT_EQ (buffers.data, input) << "raised " << raised;
    }
}

TEST (VelarnDsp, FullMixWithoutGainsIsSilent)
{
    auto dsp = preparedDsp();
    set (*dsp, Id::Mix, 1.0f);
    for (int i = 0; i < 10; ++i)
        dsp->currentValues[i] = dsp->targetValues[i];
    Buffers<double> buffers (2, 4096, 44100.0);
    buffers.process (*dsp, 0, 4096);
    for (const auto& channel : buffers.data)
        for (double v : channel)
            ASSERT_EQ (v, 0.0);
}

TEST (VelarnDsp, DryMuteForcesFullMixAndRestoresMix)
{
    auto dsp = preparedDsp();
    set (*dsp, Id::Mix, 0.25f);
    EXPECT_EQ (dsp->targetValues[4], 0.25);
    set (*dsp, Id::DryMute, 1.0f);
    EXPECT_EQ (dsp->targetValues[4], 1.0);
    set (*dsp, Id::Mix, 0.75f);
    EXPECT_EQ (dsp->targetValues[4], 1.0);
    set (*dsp, Id::DryMute, 0.0f);
    EXPECT_EQ (dsp->targetValues[4], 0.75);
    // The target is the single-precision value widened.
    set (*dsp, Id::Mix, 0.307f);
    EXPECT_EQ (dsp->targetValues[4], static_cast<double> (0.307f));
}

TEST (VelarnDsp, AttackAndSustainGains)
{
    auto dsp = preparedDsp();
    struct Case { Id id, mute; float value, muteValue; int slot; double gain; };
    const Case cases[] = {
        { Id::Attack, Id::AttackMute, 0.0f, 0.0f, 2, 0.0 },
        { Id::Attack, Id::AttackMute, 1e-30f, 0.0f, 2, std::pow (10.0, -0.75) },
        { Id::Attack, Id::AttackMute, 1.0f, 0.0f, 2, std::pow (10.0, 12.0 * 0.05) },
        { Id::Attack, Id::AttackMute, 1.0f, 0.5f, 2, 0.0 },
        { Id::Attack, Id::AttackMute, 1.0f, 0.49f, 2, std::pow (10.0, 12.0 * 0.05) },
        { Id::Sustain, Id::SustainMute, 0.0f, 0.0f, 3, 0.0 },
        { Id::Sustain, Id::SustainMute, 1e-30f, 0.0f, 3, std::pow (10.0, -1.2) },
        { Id::Sustain, Id::SustainMute, 1.0f, 0.0f, 3, 1.0 },
        { Id::Sustain, Id::SustainMute, 1.0f, 1.0f, 3, 0.0 },
        { Id::Sustain, Id::SustainMute, 0.5f, 0.0f, 3, std::pow (10.0, -0.6) },
    };
    for (const auto& c : cases)
    {
        set (*dsp, c.mute, c.muteValue);
        set (*dsp, c.id, c.value);
        EXPECT_NEAR (dsp->targetValues[c.slot], c.gain, 1e-15 * c.gain) << c.value << " mute " << c.muteValue;
        if (c.gain == 0.0)
        {
            EXPECT_EQ (dsp->targetValues[c.slot], 0.0);
        }
    }
    // Muting and unmuting keeps the stored value.
    set (*dsp, Id::AttackMute, 0.0f);
    set (*dsp, Id::Attack, 0.512f);
    set (*dsp, Id::AttackMute, 1.0f);
    set (*dsp, Id::AttackMute, 0.0f);
    EXPECT_NEAR (dsp->targetValues[2], std::pow (10.0, (0.512f * 27.0 - 15.0) * 0.05), 1e-15);
}

TEST (VelarnDsp, TuneRoundsToSemitones)
{
    struct Case { double sampleRate; float tune; double rate; };
    const Case cases[] = {
        { 44100.0, 0.0f, 0.0625 },
        { 48000.0, 0.0f, 44100.0 / 48000.0 * 0.0625 },
        { 44100.0, 0.5f, semitoneRatios[49] * 0.0625 },   // 48.5 rounds away from zero
        { 44100.0, 48.0f / 97.0f, 1.0 },
        { 44100.0, 1.0f, 16.0 },                               // 97 plays as 96
        { 44100.0, 96.4f / 97.0f, 16.0 },
        { 44100.0, 95.4f / 97.0f, semitoneRatios[95] * 0.0625 },
        { 44100.0, 11.0f / 97.0f, semitoneRatios[11] * 0.0625 },
        { 44100.0, -0.5f, 0.0625 },
        { 44100.0, 3.0f, 16.0 },
        { 44100.0, std::numeric_limits<float>::quiet_NaN(), 0.0625 },
        { 96000.0, 1.0f, 44100.0 / 96000.0 * 16.0 },
    };
    for (const auto& c : cases)
    {
        auto dsp = preparedDsp (c.sampleRate);
        set (*dsp, Id::Tune, c.tune);
        EXPECT_EQ (dsp->targetValues[1], c.rate) << c.tune << " at " << c.sampleRate;
    }
}

TEST (VelarnDsp, OneTablePassTakes22160SamplesAtTuneZero)
{
    auto dsp = preparedDsp (44100.0, 1);
    std::vector<double> silence (22160, 0.0);
    double* channel = silence.data();
    dsp->process (22159, &channel, &channel);
    EXPECT_EQ (dsp->tonePhase[0], 1384.9375);
    dsp->process (1, &channel, &channel);
    EXPECT_EQ (dsp->tonePhase[0], 0.0);
}

TEST (VelarnDsp, StereoChannelsShareOneTone)
{
    auto dsp = preparedDsp();
    setSnare (*dsp);
    set (*dsp, Id::Mix, 1.0f);
    set (*dsp, Id::Attack, 0.0f);
    Buffers<double> buffers (2, 30000, 44100.0);
    buffers.data[1] = buffers.data[0];
    buffers.process (*dsp, 0, 30000);
    EXPECT_EQ (buffers.data[0], buffers.data[1]);
    EXPECT_EQ (dsp->tonePhase[0], dsp->tonePhase[1]);
    EXPECT_EQ (dsp->toneState[0], dsp->toneState[1]);
}

TEST (VelarnDsp, MeterScale)
{
    VelarnDsp dsp (nullptr);
    struct Case { double level; double reading; double tolerance; };
    const Case cases[] = {
        { 1.0, 1.0, 0.0 },
        { 0.1, 2.0 / 3.0, 1e-6 },
        { 0.001, 0.0, 1e-6 },
        { 2.0, 1.1003433, 1e-6 },
        { 0.0, -4.21785, 1e-5 },
    };
    for (const auto& c : cases)
    {
        dsp.meterLevel = c.level;
        EXPECT_NEAR (dsp.getMeterValue (0), c.reading, c.tolerance) << c.level;
        // The reading is a single-precision value.
        EXPECT_EQ (dsp.getMeterValue (0), static_cast<double> (static_cast<float> (dsp.getMeterValue (0))));
        EXPECT_EQ (dsp.getMeterValue (1), 0.0);
        EXPECT_EQ (dsp.getMeterValue (-1), 0.0);
    }
    // Before the first prepare the meter reads the floor.
    EXPECT_NEAR (VelarnDsp (nullptr).getMeterValue (0), -4.21785, 1e-5);
}

TEST (VelarnDsp, MeterFollowsPeakAndDecays)
{
    auto dsp = preparedDsp (48000.0, 2);
    std::vector<double> left (64, 0.0), right (64, 0.0);
    right[10] = -0.5;
    left[10] = 0.25;
    double* channels[] = { left.data(), right.data() };
    dsp->process (11, channels, channels);
    EXPECT_EQ (dsp->meterLevel.load(), 0.5);
    double* later[] = { left.data() + 11, right.data() + 11 };
    dsp->process (50, later, later);
    const double decay = std::exp (-1.0 / (0.2 * 48000.0));
    EXPECT_NEAR (dsp->meterLevel.load(), 0.5 * std::pow (decay, 50), 1e-15);
}

TEST (VelarnDsp, PowerOffMutesMeterAndGlidesToDry)
{
    auto dsp = preparedDsp();
    set (*dsp, Id::Mix, 1.0f);
    set (*dsp, Id::Sustain, 1.0f);
    for (int i = 0; i < 10; ++i)
        dsp->currentValues[i] = dsp->targetValues[i];
    set (*dsp, Id::Power, 0.0f);
    EXPECT_EQ (dsp->getMeterValue (0), 0.0);
    EXPECT_EQ (dsp->targetValues[0], 0.0);

    Buffers<double> buffers (2, 44100, 44100.0);
    const auto input = buffers.data;
    buffers.process (*dsp, 0, 100);
    EXPECT_NE (buffers.data[0][50], input[0][50]);   // still gliding after 100 samples
    buffers.process (*dsp, 100, 44000);
    EXPECT_NEAR (buffers.data[0][44099], input[0][44099], 1e-7);   // 20 time constants later
    EXPECT_GT (dsp->meterLevel.load(), 0.0);
    EXPECT_EQ (dsp->getMeterValue (0), 0.0);
    set (*dsp, Id::Power, 1.0f);
    EXPECT_GT (dsp->getMeterValue (0), 0.0);
    // 0.5 counts as off.
    set (*dsp, Id::Power, 0.5f);
    EXPECT_EQ (dsp->targetValues[0], 0.0);
}

TEST (VelarnDsp, PrepareKeepsOrResetsParameterState)
{
    VelarnDsp dsp (nullptr);
    dsp.prepare (44100.0, 512, 2, 2);
    const double defaults[10] = { dsp.targetValues[0], dsp.targetValues[1], dsp.targetValues[2], dsp.targetValues[3],
                                  dsp.targetValues[4], dsp.targetValues[5], dsp.targetValues[6], dsp.targetValues[7],
                                  dsp.targetValues[8], dsp.targetValues[9] };
    setSnare (dsp);
    double snare[10];
    std::copy (dsp.targetValues, dsp.targetValues + 10, snare);

    std::vector<double> left (256, 0.3), right (256, -0.3);
    double* channels[] = { left.data(), right.data() };
    dsp.process (256, channels, channels);

    dsp.prepare (44100.0, 512, 2, 2);
    EXPECT_TRUE (std::equal (snare, snare + 10, dsp.targetValues));
    EXPECT_TRUE (std::equal (snare, snare + 10, dsp.currentValues));
    EXPECT_EQ (dsp.attackValue, 0.512f);
    EXPECT_EQ (dsp.envelopeA[0], 0.0);
    EXPECT_EQ (dsp.tonePhase[1], 0.0);
    EXPECT_EQ (dsp.filterState[1][0], 0.0);
    EXPECT_EQ (dsp.meterLevel.load(), 0.0);

    struct Change { double sampleRate; int blockSize, inputs, outputs; };
    for (const auto& c : { Change { 44100.0, 256, 2, 2 }, Change { 48000.0, 512, 2, 2 }, Change { 44100.0, 512, 1, 2 },
                           Change { 44100.0, 512, 2, 1 } })
    {
        dsp.prepare (44100.0, 512, 2, 2);
        setSnare (dsp);
        set (dsp, Id::Power, 0.0f);
        dsp.prepare (c.sampleRate, c.blockSize, c.inputs, c.outputs);
        if (c.sampleRate == 44100.0)
        {
            EXPECT_TRUE (std::equal (defaults, defaults + 10, dsp.targetValues)) << c.blockSize << c.inputs << c.outputs;
        }
        EXPECT_TRUE (std::equal (dsp.targetValues, dsp.targetValues + 10, dsp.currentValues));
        EXPECT_TRUE (dsp.powerOn.load());
        EXPECT_EQ (dsp.attackValue, 0.0f);
        EXPECT_EQ (dsp.mixValue, 0.0f);
        EXPECT_EQ (dsp.filterValue, 3.0f);
    }

    // A rate that is not a number always counts as a change.
    dsp.prepare (std::numeric_limits<double>::quiet_NaN(), 512, 2, 2);
    set (dsp, Id::Mix, 0.5f);
    dsp.prepare (std::numeric_limits<double>::quiet_NaN(), 512, 2, 2);
    EXPECT_EQ (dsp.mixValue, 0.0f);
}

TEST (VelarnDsp, CoefficientsFromPrepare)
{
    for (const double fs : { 44100.0, 48000.0 })
    {
        auto dsp = preparedDsp (fs);
        const auto rise = [fs] (double t) { return 1.0 - std::exp (-1.0 / (t * fs)); };
        const auto fall = [fs] (double t) { return std::exp (-1.0 / (t * fs)); };
        EXPECT_EQ (dsp->smoothingCoefficient, rise (0.05));
        EXPECT_EQ (dsp->numSmoothed, 10);
        EXPECT_EQ (dsp->meterDecay, fall (0.2));
        EXPECT_EQ (dsp->fastEnvelopeAttack, rise (0.00075));
        EXPECT_EQ (dsp->fastEnvelopeRelease, rise (0.1));
        EXPECT_EQ (dsp->transientLeak, fall (0.015));
        EXPECT_EQ (dsp->transientDrive, 5.623413251903491);
        EXPECT_EQ (dsp->envelopeAttackA, rise (0.015));
        EXPECT_EQ (dsp->envelopeReleaseA, rise (0.02));
        EXPECT_EQ (dsp->envelopeAttackB, rise (0.015));
        EXPECT_EQ (dsp->envelopeReleaseB, rise (0.04));
        EXPECT_EQ (dsp->envelopeDriveA, 3.981071705534973);
        EXPECT_EQ (dsp->envelopeDriveB, 3.1622776601683795);
        EXPECT_EQ (dsp->targetValues[0], 1.0);
        EXPECT_EQ (dsp->targetValues[1], 44100.0 / fs * 0.0625);
    }
}

TEST (VelarnDsp, NothingHappensForEmptyBlocks)
{
    auto dsp = preparedDsp();
    set (*dsp, Id::Mix, 1.0f);
    dsp->meterLevel = 0.5;
    std::vector<double> left (8, 0.5), right (8, 0.5);
    double* channels[] = { left.data(), right.data() };
    for (const int n : { 0, -1, -1000 })
        dsp->process (n, channels, channels);
    EXPECT_EQ (dsp->currentValues[4], 0.0);
    EXPECT_EQ (dsp->meterLevel.load(), 0.5);
    EXPECT_EQ (left, std::vector<double> (8, 0.5));
}

TEST (VelarnDsp, ChannelCounts)
{
    struct Case { int inputs, outputs, processed; };
    for (const auto& c : { Case { 2, 1, 1 }, Case { 1, 2, 1 }, Case { 0, 2, 0 }, Case { 2, 0, 0 }, Case { -3, 2, 0 },
                           Case { 3, 3, 3 }, Case { 10, 10, 8 } })
    {
        auto dsp = preparedDsp (44100.0);
        dsp->prepare (44100.0, 512, c.inputs, c.outputs);
        set (*dsp, Id::Mix, 1.0f);
        set (*dsp, Id::Sustain, 1.0f);
        dsp->meterLevel = 1.0;
        Buffers<double> buffers (10, 1000, 44100.0);
        const auto input = buffers.data;
        buffers.process (*dsp, 0, 1000);
        for (int ch = 0; ch < 10; ++ch)
        {
            if (ch < c.processed)
                EXPECT_NE (buffers.data[ch], input[ch]) << c.inputs << " " << c.outputs << " channel " << ch;
            else
                EXPECT_EQ (buffers.data[ch], input[ch]) << c.inputs << " " << c.outputs << " channel " << ch;
        }
        // Smoothing and meter advance by every sample either way.
        double mix = 0.0;
        for (int i = 0; i < 1000; ++i)
            mix = mix + (1.0 - mix) * dsp->smoothingCoefficient;
        EXPECT_EQ (dsp->currentValues[4], mix);
        if (c.processed == 0)
        {
            EXPECT_NEAR (dsp->meterLevel.load(), std::pow (dsp->meterDecay, 1000), 1e-14);
        }
    }
}

// The optimised processing against the plain transcription, for odd and even channel counts, with parameter changes between
// blocks and block lengths that split the internal chunks unevenly.
TEST (VelarnDsp, MatchesReferenceTranscription)
{
    for (const int channels : { 1, 2, 3, 8 })
    {
        for (const double fs : { 44100.0, 48000.0 })
        {
            auto dsp = preparedDsp (fs, channels);
            setSnare (*dsp);
            DspReference reference (*dsp);
            Buffers<double> buffers (channels, 48000, fs);
            auto expected = buffers.data;

            int offset = 0;
            int step = 0;
            for (const int length : { 1, 127, 128, 129, 300, 4096, 11000, 16000, 16049 })
            {
                if (step == 3 || step == 6)
                {
                    set (*dsp, Id::Tune, step == 3 ? 1.0f : 0.2f);
                    set (*dsp, Id::Filter, step == 3 ? 0.0f : 2.0f);
                    set (*dsp, Id::Mix, step == 3 ? 1.0f : 0.6f);
                    set (*dsp, Id::Attack, step == 3 ? 1.0f : 0.0f);
                }
                std::vector<std::vector<double>> slice;
                for (auto& e : expected)
                    slice.emplace_back (e.begin() + offset, e.begin() + offset + length);
                reference.process (*dsp, slice);
                for (int c = 0; c < channels; ++c)
                    std::copy (slice[c].begin(), slice[c].end(), expected[c].begin() + offset);
                buffers.process (*dsp, offset, length);
                offset += length;
                ++step;
            }

            double largest = 0.0;
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < offset; ++i)
                    largest = std::max (largest, std::abs (buffers.data[c][i] - expected[c][i]));
            EXPECT_LT (largest, 1e-13) << channels << " channels at " << fs;
            EXPECT_NEAR (dsp->meterLevel.load(), reference.meterLevel, 1e-13);
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ (dsp->currentValues[i], reference.current[i]);
        }
    }
}

TEST (VelarnDsp, FloatFormEqualsDoubleFormOnFloatInput)
{
    auto floatDsp = preparedDsp (48000.0);
    auto doubleDsp = preparedDsp (48000.0);
    setSnare (*floatDsp);
    setSnare (*doubleDsp);
    Buffers<float> floats (2, 20000, 48000.0);
    Buffers<double> doubles (2, 20000, 48000.0);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < 20000; ++i)
            doubles.data[c][i] = floats.data[c][i];
    floats.process (*floatDsp, 0, 20000);
    doubles.process (*doubleDsp, 0, 20000);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < 20000; ++i)
            ASSERT_EQ (floats.data[c][i], static_cast<float> (doubles.data[c][i])) << i;
    EXPECT_EQ (floatDsp->meterLevel.load(), doubleDsp->meterLevel.load());
}

TEST (VelarnDsp, ProcessingInPlaceAndOutOfPlaceAgree)
{
    auto inPlace = preparedDsp();
    auto separate = preparedDsp();
    setSnare (*inPlace);
    setSnare (*separate);
    Buffers<double> a (2, 5000, 44100.0), input (2, 5000, 44100.0), output (2, 5000, 44100.0);
    a.process (*inPlace, 0, 5000);
    separate->process (5000, const_cast<const double* const*> (input.pointers.data()), output.pointers.data());
    EXPECT_EQ (a.data, output.data);
}

template <typename Value>
bool sameBits (const std::vector<Value>& a, const std::vector<Value>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (Value)) == 0;
}

// What one instruction-set path makes of drum hits in float and in double,
// with parameter changes between blocks whose lengths split the chunks
// unevenly: the output, then the state it leaves.
struct PathResult
{
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<double> state;
};

std::vector<double> stateOf (const VelarnDsp& dsp, int channels)
{
    std::vector<double> state (dsp.currentValues, dsp.currentValues + 10);
    for (int c = 0; c < channels; ++c)
        for (const double v : { dsp.tonePhase[c], dsp.toneState[c], dsp.fastEnvelope[c], dsp.transient[c], dsp.envelopeA[c],
                                dsp.envelopeB[c], dsp.filterState[c][0], dsp.filterState[c][1] })
            state.push_back (v);
    state.push_back (dsp.meterLevel.load());
    return state;
}

PathResult runOnPath (SimdPath path, int channels)
{
    const ForcedSimdPath forced (path);
    auto floatDsp = preparedDsp (48000.0, channels);
    auto doubleDsp = preparedDsp (48000.0, channels);
    Buffers<float> floats (channels, 30000, 48000.0);
    Buffers<double> doubles (channels, 30000, 48000.0);
    int offset = 0;
    for (const int length : { 1, 127, 129, 300, 4096, 11000, 14347 })
    {
        for (auto* dsp : { floatDsp.get(), doubleDsp.get() })
        {
            setSnare (*dsp);
            set (*dsp, Id::Tune, static_cast<float> (length % 97) / 97.0f);
            set (*dsp, Id::Filter, static_cast<float> (length % 4));
            set (*dsp, Id::Mix, length % 2 == 0 ? 1.0f : 0.6f);
        }
        floats.process (*floatDsp, offset, length);
        doubles.process (*doubleDsp, offset, length);
        offset += length;
    }

    PathResult result;
    for (int c = 0; c < channels; ++c)
    {
        result.floats.insert (result.floats.end(), floats.data[c].begin(), floats.data[c].end());
        result.doubles.insert (result.doubles.end(), doubles.data[c].begin(), doubles.data[c].end());
    }
    result.state = stateOf (*doubleDsp, channels);
    const auto floatState = stateOf (*floatDsp, channels);
    result.state.insert (result.state.end(), floatState.begin(), floatState.end());
    return result;
}

TEST (VelarnDsp, EveryInstructionSetPathGivesTheSameBits)
{
    for (const int channels : { 1, 2, 3 })
    {
        const auto expected = runOnPath (SimdPath::sse2, channels);
        for (const SimdPath path : supportedSimdPaths())
        {
            const auto result = runOnPath (path, channels);
            EXPECT_TRUE (sameBits (result.floats, expected.floats)) << simdPathName (path) << ", " << channels << " channels";
            EXPECT_TRUE (sameBits (result.doubles, expected.doubles)) << simdPathName (path) << ", " << channels << " channels";
            EXPECT_TRUE (sameBits (result.state, expected.state)) << simdPathName (path) << ", " << channels << " channels";
        }
    }
}

std::string subnormalStateOf (const VelarnDsp& dsp, int channels)
{
    std::string names;
    const auto check = [&names] (const char* name, double v) {
        if (std::fpclassify (v) == FP_SUBNORMAL)
            names += std::string (names.empty() ? "" : ", ") + name;
    };
    for (const double v : dsp.currentValues)
        check ("currentValues", v);
    for (int c = 0; c < channels; ++c)
    {
        check ("tonePhase", dsp.tonePhase[c]);
        check ("toneState", dsp.toneState[c]);
        check ("fastEnvelope", dsp.fastEnvelope[c]);
        check ("transient", dsp.transient[c]);
        check ("envelopeA", dsp.envelopeA[c]);
        check ("envelopeB", dsp.envelopeB[c]);
        check ("filterState", dsp.filterState[c][0]);
        check ("filterState", dsp.filterState[c][1]);
    }
    check ("meterLevel", dsp.meterLevel.load());
    return names;
}

// After a hit and 30 s of silence the followers and the filter have decayed
// as far as they go. In the processor's floating-point mode no state and no
// output sample is subnormal, on every path; in the default mode they are,
// which is what slowed silent passages down.
TEST (VelarnDsp, NoSubnormalsAfterLongSilenceInTheProcessingMode)
{
    for (const SimdPath path : supportedSimdPaths())
    {
        for (const unsigned mode : { defaultMode, processingMode })
        {
            const ForcedSimdPath forced (path);
            const ScopedFloatingPointMode scopedMode (mode);
            auto dsp = preparedDsp (48000.0, 2);
            setSnare (*dsp);
            Buffers<double> block (2, 512, 48000.0);   // the start of a hit
            int subnormalSamples = 0;
            for (int b = 0; b < 30 * 48000 / 512; ++b)
            {
                block.process (*dsp, 0, 512);
                for (auto& channel : block.data)
                {
                    for (const double v : channel)
                        subnormalSamples += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0;
                    std::fill (channel.begin(), channel.end(), 0.0);
                }
            }
            const auto subnormal = subnormalStateOf (*dsp, 2);
            if (mode == processingMode)
            {
                EXPECT_EQ (subnormal, "") << simdPathName (path);
                EXPECT_EQ (subnormalSamples, 0) << simdPathName (path);
            }
            else
            {
                EXPECT_NE (subnormal, "") << simdPathName (path);
                EXPECT_GT (subnormalSamples, 0) << simdPathName (path);
            }
        }
    }
}

TEST (VelarnDsp, NonFiniteInputStaysUntilPrepare)
{
    auto dsp = preparedDsp (44100.0, 1);
    setSnare (*dsp);
    std::vector<double> block (64, 0.1);
    block[3] = std::numeric_limits<double>::quiet_NaN();
    double* channel = block.data();
    dsp->process (64, &channel, &channel);
    std::fill (block.begin(), block.end(), 0.1);
    dsp->process (64, &channel, &channel);
    EXPECT_TRUE (std::isnan (block[63]));
    dsp->prepare (44100.0, 512, 1, 1);
    std::fill (block.begin(), block.end(), 0.1);
    dsp->process (64, &channel, &channel);
    EXPECT_TRUE (std::isfinite (block[63]));
}

// Sample rates that a host should never send still give finite designs and
// a DSP that passes the dry signal at its defaults and runs without fault.
TEST (VelarnDsp, BadSampleRatesStayFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double fs : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), 1.0, 100.0, 1e9, inf,
                             std::numeric_limits<double>::denorm_min() })
    {
        auto dsp = preparedDsp (fs);
        Buffers<double> buffers (2, 3000, 44100.0);
        const auto input = buffers.data;
        buffers.process (*dsp, 0, 1000);
        EXPECT_EQ (buffers.data, input) << fs;
        setSnare (*dsp);
        set (*dsp, Id::Tune, 1.0f);
        set (*dsp, Id::Mix, 1.0f);
        buffers.process (*dsp, 1000, 2000);
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE (std::isnan (dsp->targetValues[i])) << fs << " slot " << i;
        for (int i = 5; i < 10; ++i)
            EXPECT_TRUE (std::isfinite (dsp->targetValues[i])) << fs << " slot " << i;
        EXPECT_GE (dsp->tonePhase[0], 0.0);
        EXPECT_LT (dsp->tonePhase[0], toneTableSize);
        for (double v : buffers.data[0])
            ASSERT_TRUE (std::isfinite (v)) << fs;
    }
}

} // namespace
} // namespace TVL::test
