#pragma once

// Improved gradient noise in the plane z = 0, mirrored at both axes (it reads |x| and |y|). It is 0
// at integer coordinates, lies roughly within [-0.7, 0.8] and repeats every 256 units.
float PerlinNoise2D(float x, float y);
