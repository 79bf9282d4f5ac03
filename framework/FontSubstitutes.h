#pragma once
// Faces that resources ask for by their Windows names, mapped to installed fonts that
// cover the same script: "굴림" to the Nanum Gothic fonts (Debian's fonts-nanum).

void InstallFontSubstitutes();
