/*
 * Turns note text into Note records, and pitch names into MIDI numbers and frequencies. Parse
 * splits the text at whitespace and peels each token from the back: first the velocity after '@',
 * then the length after ':', and what remains is a rest, a hit or pitches for ParsePitch. Nothing
 * is kept between calls; within one call the last length carries over to the next token.
 */
#include "engine/audio/NoteSequence.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Reads a decimal, or a fraction by calling itself on both sides of the first slash: "1/3" gives
// 0.333. The whole text must be consumed, so "2x" fails.
bool ParseNumber(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto slash = s.find('/');
  if (slash != std::string_view::npos) {
    double a = 0, b = 0;
    if (!ParseNumber(s.substr(0, slash), a) || !ParseNumber(s.substr(slash + 1), b) || b == 0) return false;
    out = a / b;
    return true;
  }
  auto* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

}  // namespace

bool NoteSequence::ParsePitch(std::string_view t, int& midi) {
  if (t.empty()) return false;
  // Semitones above C within one octave, which is why A and B come out as 9 and 11.
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  if (letter < 'A' || letter > 'G') return false;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  while (i < t.size() && (t[i] == '#' || t[i] == 'b')) {
    semi += t[i] == '#' ? 1 : -1;
    ++i;
  }
  std::string_view oct = t.substr(i);
  if (oct.empty()) return false;
  int octave = 0;
  auto r = std::from_chars(oct.data(), oct.data() + oct.size(), octave);
  if (r.ec != std::errc() || r.ptr != oct.data() + oct.size() || octave < -1 || octave > 9) return false;
  // C4 gives (4 + 1) * 12 + 0 = 60. Accidentals may cross the octave (Cb4 is 59), and G#9 gives
  // 128 and is refused. midi is written even then, so callers must check the result.
  midi = (octave + 1) * 12 + semi;
  return midi >= 0 && midi <= 127;
}

double NoteSequence::MidiToFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

double NoteSequence::TotalBeats(const std::vector<Note>& notes) {
  double b = 0;
  for (auto& n : notes) b += n.beats;
  return b;
}

// Appends to out without clearing it, which lets ParseMusic join several lines into one track. On
// failure the notes read before the bad token stay in out.
bool NoteSequence::Parse(std::string_view text, std::vector<Note>& out, std::string& error) {
  double lastBeats = 1;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::string_view tok = text.substr(start, i - start);
    if (tok.empty() || tok == "|") continue;

    Note n;
    std::string_view head = tok;
    auto at = head.find('@');
    if (at != std::string_view::npos) {
      double v = 0;
      if (!ParseNumber(head.substr(at + 1), v) || v < 0 || v > 2) {
        error = "bad velocity in note \"" + std::string(tok) + "\"";
        return false;
      }
      n.velocity = static_cast<float>(v);
      head = head.substr(0, at);
    }
    auto colon = head.find(':');
    n.beats = lastBeats;
    if (colon != std::string_view::npos) {
      double b = 0;
      if (!ParseNumber(head.substr(colon + 1), b) || b <= 0 || b > 1024) {
        error = "bad length in note \"" + std::string(tok) + "\"";
        return false;
      }
      n.beats = b;
      head = head.substr(0, colon);
    }
    // Rests and hits set the carried length too: in "C4 r:2 E4" the E4 lasts 2 beats.
    lastBeats = n.beats;
    if (head == "r" || head == "-") {
      out.push_back(n);
      continue;
    }
    if (head == "x") {
      n.pitches.push_back(kOwnPitch);
      out.push_back(n);
      continue;
    }
    size_t p = 0;
    // The <= lets an empty last piece reach ParsePitch, so "C4+" and ":2" are refused.
    while (p <= head.size()) {
      auto plus = head.find('+', p);
      std::string_view one = head.substr(p, plus == std::string_view::npos ? std::string_view::npos : plus - p);
      int midi = 0;
      if (!ParsePitch(one, midi)) {
        error = "bad pitch in note \"" + std::string(tok) + "\"";
        return false;
      }
      n.pitches.push_back(midi);
      if (plus == std::string_view::npos) break;
      p = plus + 1;
    }
    out.push_back(n);
  }
  return true;
}

}  // namespace engine
