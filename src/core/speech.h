// Speech: the voice probe, and later the speaking of words and sentences.
#pragma once

namespace lumeran {

// Selects voices 1, 2, ... up to 100 until the first is refused; VoiceCount
// becomes the last accepted number (1 when even voice 1 is refused).
void FindLastVoice();

}  // namespace lumeran
