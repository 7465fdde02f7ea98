#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A line of notes as music recipes write it, tokens separated by spaces:
//   "C4:1 E4:0.5 G4 | C4+E4+G4:2@0.8 r:1 x:0.25"
// A token is pitches, then ":beats" (a decimal or a fraction "1/3"; omitted = the previous
// length, 1 at the start), then "@velocity" (0..2, default 1). Pitches: a letter A-G, sharps
// '#' or flats 'b', an octave (C4 is middle C, MIDI 60); several joined by '+' sound together.
// "r" or "-" is a rest, "x" a hit at the instrument's own pitch. "|" marks bars and is ignored.
class NoteSequence {
 public:
  static constexpr int kOwnPitch = -1;  // the "x" token

  struct Note {
    std::vector<int> pitches;  // MIDI numbers; empty for a rest
    double beats = 1;
    float velocity = 1;
  };

  // False with a message naming the bad token.
  static bool Parse(std::string_view text, std::vector<Note>& out, std::string& error);
  static bool ParsePitch(std::string_view text, int& midi);
  static double MidiToFrequency(double midi);
  static double TotalBeats(const std::vector<Note>& notes);
};

}  // namespace engine
