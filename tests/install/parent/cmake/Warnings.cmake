message(FATAL_ERROR "the library loaded its parent's Warnings module instead of its own")
