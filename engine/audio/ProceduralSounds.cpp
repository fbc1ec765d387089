#include "engine/audio/ProceduralSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <string>

#include "engine/audio/Synth.h"

namespace engine::ProceduralSounds {
namespace {

using namespace synth;

constexpr float kMusicPeak = 0.35f;

// Fills `seconds` of samples from a function of the time, brings the peak to `peak` and fades the last
// 10 ms out, so that no sound ends in a click.
template <class At>
std::vector<float> render(float seconds, float peak, At&& at) {
  std::vector<float> s = Silence(seconds);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = at(static_cast<float>(i) * kDt);
  Normalize(s, peak);
  const std::size_t fade = std::min<std::size_t>(s.size(), kAudioSampleRate / 100);
  for (std::size_t i = 0; i < fade; ++i)
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  return s;
}

// A soft thud: a sine falling from 180 to 60 Hz under a puff of noise through two low-passes.
std::vector<float> launch() {
  Phase body;
  Decay fall(0.05f);
  Pluck bodyEnv(0.004f, 0.06f), puffEnv(0.01f, 0.05f);
  Noise noise(11);
  LowPass puff, puff2;
  puff.Set(600.0f);
  puff2.Set(600.0f);
  return render(0.25f, 0.4f, [&](float) {
    const float hz = 60.0f + 120.0f * fall.Next();
    return 0.8f * body.Sine(hz) * bodyEnv.Next() + puff2.Next(puff.Next(noise.Next())) * puffEnv.Next();
  });
}

// A bubble pop that glides up into its note, with a sub-octave and a low thump that grow with the number.
std::vector<float> merge(int id) {
  const float hz = MergeFrequency(id);
  const float weight = static_cast<float>(id) / 11.0f;
  const float decay = 0.06f + 0.012f * static_cast<float>(id);
  Phase tone, sub, thump;
  Decay rise(0.006f), fall(0.03f);
  Pluck pop(0.003f, decay), thud(0.004f, 0.09f);
  return render(0.1f + 5.0f * decay, 0.3f + 0.2f * weight, [&, hz, weight](float t) {
    const float glide = hz * (1.0f - 0.15f * rise.Next());
    const float env = pop.Next();
    const float body = tone.Sine(glide) + 0.15f * Sine(2.0 * glide * t);
    const float low = weight * (0.5f * sub.Sine(glide * 0.5f) * env +
                                0.6f * thump.Sine(55.0f + 40.0f * fall.Next()) * thud.Next());
    return body * env + low;
  });
}

// Two bright bell notes a fifth apart (sine plus an inharmonic partial), a whole tone higher with every step
// of a combo from C5 and G5.
std::vector<float> combo(int step) {
  Phase a, a2, b, b2;
  Pluck firstEnv(0.003f, 0.08f), secondEnv(0.003f, 0.12f);
  const float first = Note(3.0f + 2.0f * static_cast<float>(step)), second = first * 1.5f;
  return render(0.45f, 0.35f, [&](float t) {
    return (a.Sine(first) + 0.2f * a2.Sine(first * 2.76f)) * firstEnv.Next() +
           (t >= 0.07f ? (b.Sine(second) + 0.2f * b2.Sine(second * 2.76f)) * secondEnv.Next() : 0.0f);
  });
}

// The classic two-tone chime: B5 then E6, sines with a touch of their twelfth.
std::vector<float> coin() {
  Phase a, a3, b, b3;
  Pluck firstEnv(0.002f, 0.03f), secondEnv(0.002f, 0.11f);
  const float first = Note(14.0f), second = Note(19.0f);
  return render(0.4f, 0.3f, [&](float t) {
    return (a.Sine(first) + 0.2f * a3.Sine(3.0f * first)) * firstEnv.Next() +
           (t >= 0.06f ? (b.Sine(second) + 0.2f * b3.Sine(3.0f * second)) * secondEnv.Next() : 0.0f);
  });
}

// A rising sparkle: four quick notes of a C major arpeggio with a shimmer of vibrato.
std::vector<float> universal() {
  const std::array<float, 4> notes{Note(15.0f), Note(19.0f), Note(22.0f), Note(27.0f)};  // C6 E6 G6 C7
  std::array<Phase, 4> voices;
  std::vector<Pluck> envs(notes.size(), Pluck(0.003f, 0.09f));
  return render(0.55f, 0.3f, [&](float t) {
    const float vibrato = 1.0f + 0.006f * Sine(7.0f * t);
    float y = 0.0f;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const float env = t >= 0.06f * static_cast<float>(i) ? envs[i].Next() : 0.0f;
      y += env * voices[i].Sine(notes[i] * vibrato);
    }
    return y;
  });
}

// A hum that rises and wobbles, as of a pull taking hold.
std::vector<float> magnet() {
  Phase hum, overtone;
  return render(0.5f, 0.3f, [&](float t) {
    const float hz = (180.0f + 220.0f * t / 0.5f) * (1.0f + 0.03f * Sine(9.0f * t));
    const float tremolo = 0.7f + 0.3f * Sine(12.0f * t);
    return (hum.Sine(hz) + 0.3f * overtone.Sine(hz * 2.0f)) * Swell(t, 0.05f, 0.2f, 0.5f) * tremolo;
  });
}

// A muffled boom: noise under a closing low-pass over a deep falling sine.
std::vector<float> bomb() {
  Noise noise(23);
  LowPass roar, roar2;
  Phase thump;
  Decay closing(0.08f), falling(0.06f);
  Pluck rumbleEnv(0.004f, 0.25f), thumpEnv(0.004f, 0.2f);
  return render(0.9f, 0.5f, [&](float) {
    const float cutoff = 150.0f + 2500.0f * closing.Next();
    roar.Set(cutoff);
    roar2.Set(cutoff);
    const float rumble = roar2.Next(roar.Next(noise.Next())) * rumbleEnv.Next();
    return 2.0f * rumble + thump.Sine(35.0f + 60.0f * falling.Next()) * thumpEnv.Next();
  });
}

// A rattle: noise through two band-passes, chopped eighteen times a second, over a low rumble.
std::vector<float> shake() {
  Noise noise(37);
  BandPass rattle(1400.0f, 2.0f), rattle2(1400.0f, 2.0f);
  LowPass rumble, rumble2;
  rumble.Set(120.0f);
  rumble2.Set(120.0f);
  return render(0.6f, 0.3f, [&](float t) {
    const float open = 0.5f + 0.5f * Sine(18.0f * t);
    const float chop = open * open * open;
    const float n = noise.Next();
    return (rattle2.Next(rattle.Next(n)) * chop + 6.0f * rumble2.Next(rumble.Next(n))) *
           Swell(t, 0.02f, 0.25f, 0.6f);
  });
}

// A tick for a button: a short high sine with its octave.
std::vector<float> tap() {
  Phase a, b;
  Pluck env(0.001f, 0.012f);
  return render(0.06f, 0.25f, [&](float) { return (a.Sine(1400.0f) + 0.3f * b.Sine(2800.0f)) * env.Next(); });
}

// A soft sweep, upwards for a panel that opens and downwards for one that closes.
std::vector<float> sweep(float from, float to) {
  Phase a;
  return render(0.16f, 0.22f, [&, from, to](float t) {
    const float hz = from * std::pow(to / from, std::min(1.0f, t / 0.12f));
    return a.Sine(hz) * Swell(t, 0.015f, 0.1f, 0.16f);
  });
}

// A little fanfare: C5 E5 G5, then C6 held over a C major chord, on brassy sines with a few harmonics.
std::vector<float> levelUp() {
  struct Hit {
    float at, length, hz;
  };
  const std::array<Hit, 7> hits{{{0.0f, 0.14f, Note(3.0f)},
                                 {0.12f, 0.14f, Note(7.0f)},
                                 {0.24f, 0.14f, Note(10.0f)},
                                 {0.36f, 0.8f, Note(15.0f)},
                                 {0.36f, 0.8f, Note(3.0f)},
                                 {0.36f, 0.8f, Note(7.0f)},
                                 {0.36f, 0.8f, Note(10.0f)}}};
  std::vector<Decay> fades(hits.size(), Decay(0.6f));
  return render(1.3f, 0.45f, [&](float t) {
    float y = 0.0f;
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const Hit& h = hits[i];
      const float u = t - h.at;
      if (u < 0.0f || u > h.length + 0.3f) continue;
      const double turns = static_cast<double>(h.hz) * u;
      const float tone =
          Sine(turns) + 0.5f * Sine(2.0 * turns) + 0.25f * Sine(3.0 * turns) + 0.12f * Sine(4.0 * turns);
      y += tone * Swell(u, 0.012f, 0.3f, h.length + 0.3f) * fades[i].Next();
    }
    return y;
  });
}

// The number after `prefix` in a name such as "merge3"; 0 when there is none.
int numbered(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 2) return 0;
  int n = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return 0;
    n = 10 * n + (c - '0');
  }
  return name[prefix.size()] == '0' ? 0 : n;
}

std::vector<float> effect(std::string_view name) {
  if (name == "launch") return launch();
  if (const int id = numbered(name, "merge"); id >= 1 && id <= 11) return merge(id);
  if (const int step = numbered(name, "combo"); step >= 1 && step <= kComboSteps) return combo(step - 1);
  if (name == "coin") return coin();
  if (name == "universal") return universal();
  if (name == "magnet") return magnet();
  if (name == "bomb") return bomb();
  if (name == "shake") return shake();
  if (name == "tap") return tap();
  if (name == "panelOpen") return sweep(420.0f, 760.0f);
  if (name == "panelClose") return sweep(700.0f, 380.0f);
  if (name == "levelUp") return levelUp();
  return {};
}

// --- Music -------------------------------------------------------------------------------------------------

struct Chord {
  int root;  // semitones above C
  bool minor;
};
// Four-bar phrases of the key of C: the first opens the track, the others follow in an order from the seed.
constexpr std::array<std::array<Chord, 4>, 4> kPhrases{{
    {{{0, false}, {9, true}, {5, false}, {7, false}}},  // C Am F G
    {{{5, false}, {7, false}, {4, true}, {9, true}}},   // F G Em Am
    {{{9, true}, {5, false}, {0, false}, {7, false}}},  // Am F C G
    {{{0, false}, {5, false}, {9, true}, {7, false}}},  // C F Am G
}};
constexpr std::array<int, 7> kPentatonic{0, 2, 4, 7, 9, 12, 14};  // C D E G A C D, from C5

struct TrackStyle {
  const char* name;
  std::uint32_t seed;
  float bpm;
};
constexpr std::array<TrackStyle, 2> kTracks{{{"calm", 1u, 72.0f}, {"breeze", 7u, 84.0f}}};

const TrackStyle* findTrack(std::string_view name) {
  for (const TrackStyle& t : kTracks)
    if (name == t.name) return &t;
  return nullptr;
}

// A note added into a buffer: a sine with soft second and third harmonics under an envelope.
void addNote(std::vector<float>& out, float start, float hz, float length, float gain, float attack,
             float release, float decay) {
  const std::size_t first = static_cast<std::size_t>(start * kAudioSampleRate);
  const std::size_t count = static_cast<std::size_t>(length * kAudioSampleRate);
  Rotation wave(hz);
  // Without a decay, a fall that stays at 1.
  Decay fall(decay > 0.0f ? decay : std::numeric_limits<float>::infinity());
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i, wave.Next()) {
    const float t = static_cast<float>(i) * kDt;
    const float s = wave.Sin(), c = wave.Cos();
    const float tone = s + 0.25f * (2.0f * s * c) + 0.08f * s * (3.0f - 4.0f * s * s);
    out[first + i] += gain * tone * Swell(t, attack, release, length) * fall.Next();
  }
}

}  // namespace

struct TrackRender::State {
  State(const TrackStyle& style, float minSeconds)
      : beat(60.0f / style.bpm),
        bar(4.0f * beat),
        phrases(std::max(1, static_cast<int>(std::ceil(minSeconds / (4.0f * bar))))),
        length(static_cast<float>(phrases) * 4.0f * bar),
        pad(Silence(length + kTail)),
        lead(Silence(length + kTail)),
        pick(style.seed) {}
  static constexpr float kTail = 3.0f;
  const float beat, bar;
  const int phrases;
  const float length;
  std::vector<float> pad, lead;
  Noise pick;
  int degree = 2;  // E5
  int nextBar = 0;
  const std::array<Chord, 4>* phrase = nullptr;
  // The notes of the bar planned last, each added by a step of its own, in the order the bar lists them.
  struct PlannedNote {
    std::vector<float>* into;
    float start, hz, length, gain, attack, release, decay;
  };
  std::deque<PlannedNote> notes;
};

TrackRender::TrackRender(std::string_view name, float minSeconds) : name_(name) {
  if (const TrackStyle* style = findTrack(name)) state_ = std::make_unique<State>(*style, minSeconds);
}
TrackRender::~TrackRender() = default;

bool TrackRender::Done() const {
  return !state_ || state_->nextBar > state_->phrases * 4;
}

void TrackRender::Step() {
  if (Done()) return;
  State& s = *state_;
  if (s.notes.empty()) {
    if (s.nextBar == s.phrases * 4) {
      finish();
      return;
    }
    planBar();
  }
  const State::PlannedNote n = s.notes.front();
  s.notes.pop_front();
  addNote(*n.into, n.start, n.hz, n.length, n.gain, n.attack, n.release, n.decay);
}

void TrackRender::planBar() {
  State& s = *state_;
  const int p = s.nextBar / 4, b = s.nextBar % 4;
  ++s.nextBar;
  if (b == 0) s.phrase = &kPhrases[p == 0 ? 0 : s.pick.NextInt(kPhrases.size())];
  const float beat = s.beat, bar = s.bar;
  Noise& pick = s.pick;
  int& degree = s.degree;
  const Chord chord = (*s.phrase)[b];
  const float t0 = static_cast<float>(p * 4 + b) * bar;
  // Pad: the triad around middle C, swelling in and overlapping the next bar.
  const std::array<int, 3> triad{chord.root, chord.root + (chord.minor ? 3 : 4), chord.root + 7};
  for (int n : triad)
    s.notes.push_back({&s.pad, t0, Note(static_cast<float>(-9 + (n > 7 ? n - 12 : n))), bar + 0.8f, 0.06f,
                       0.6f, 0.8f, 0.0f});
  // Bass: the root on the first and third beats.
  for (int k : {0, 2})
    s.notes.push_back({&s.pad, t0 + static_cast<float>(k) * beat, Note(static_cast<float>(-33 + chord.root)),
                       1.6f * beat, 0.16f, 0.01f, 0.3f, 0.5f});
  // Melody: a walk on the pentatonic scale, a note on most beats, a chord tone on the first.
  for (int k = 0; k < 4; ++k) {
    if (k > 0 && pick.NextInt(10) < 3) continue;
    if (k == 0) {
      const int root = chord.root % 12;
      int best = 0;
      for (int i = 0; i < static_cast<int>(kPentatonic.size()); ++i)
        if (std::abs(kPentatonic[i] % 12 - root) < std::abs(kPentatonic[best] % 12 - root) &&
            std::abs(i - degree) <= 3)
          best = i;
      degree = best;
    } else {
      const int step = static_cast<int>(pick.NextInt(5)) - 2;
      degree = std::clamp(degree + step, 0, static_cast<int>(kPentatonic.size()) - 1);
    }
    const float hold = (pick.NextInt(3) == 0 ? 2.0f : 1.0f) * beat;
    s.notes.push_back({&s.lead, t0 + static_cast<float>(k) * beat,
                       Note(3.0f + static_cast<float>(kPentatonic[degree])), hold + 0.4f, 0.11f, 0.006f, 0.3f,
                       0.45f});
  }
}

void TrackRender::finish() {
  State& s = *state_;
  ++s.nextBar;
  // An echo a beat and a half behind gives the melody some room.
  std::vector<float>& lead = s.lead;
  const std::size_t delay = static_cast<std::size_t>(1.5f * s.beat * kAudioSampleRate);
  for (std::size_t i = delay; i < lead.size(); ++i) lead[i] += 0.3f * lead[i - delay];

  // What rings past the end folds back onto the start, so the loop has no seam.
  const std::size_t size = static_cast<std::size_t>(s.length * kAudioSampleRate);
  std::vector<float> out(size);
  for (std::size_t i = 0; i < s.pad.size(); ++i) out[i % size] += s.pad[i] + lead[i];
  Normalize(out, kMusicPeak);
  samples_ = std::move(out);
  s.pad = {};
  s.lead = {};
}

AudioClip TrackRender::Take() {
  return {name_, Done() ? std::move(samples_) : std::vector<float>{}};
}

std::vector<std::string> EffectNames() {
  std::vector<std::string> names{"launch"};
  for (int id = 1; id <= 11; ++id) names.push_back("merge" + std::to_string(id));
  for (int step = 1; step <= kComboSteps; ++step) names.push_back("combo" + std::to_string(step));
  for (const char* n :
       {"coin", "universal", "magnet", "bomb", "shake", "tap", "panelOpen", "panelClose", "levelUp"})
    names.emplace_back(n);
  return names;
}

AudioClip Effect(std::string_view name) {
  return {std::string(name), effect(name)};
}

float MergeFrequency(int id) {
  constexpr std::array<int, 11> steps{0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24};  // E major pentatonic from E4
  return Note(-5.0f + static_cast<float>(steps[std::clamp(id, 1, 11) - 1]));
}

std::vector<std::string> TrackNames() {
  std::vector<std::string> names;
  for (const TrackStyle& t : kTracks) names.emplace_back(t.name);
  return names;
}

bool IsTrack(std::string_view name) {
  return findTrack(name) != nullptr;
}

AudioClip Track(std::string_view name, float minSeconds, const std::atomic<bool>* stop) {
  TrackRender render(name, minSeconds);
  while (!render.Done()) {
    if (stop && stop->load(std::memory_order_relaxed)) return {std::string(name), {}};
    render.Step();
  }
  return render.Take();
}

}  // namespace engine::ProceduralSounds
