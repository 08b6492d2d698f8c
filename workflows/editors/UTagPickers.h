#pragma once

// Hands every tag picker to the tag-insert buttons of the template editors; start-up calls it once.
void RegisterTagPickers();
