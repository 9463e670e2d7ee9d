// graphic_loader.h -- BMP graphics painted into the picture buffer.
#pragma once

const int rowBufferBytes = 1920;  // 640 pixels of 3 bytes

// Decodes graphic n and paints it into picBuf at its position.
void loadGraphic(int n);
