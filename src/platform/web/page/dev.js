// Development builds only: the page may drive the game with a scenario from its address.
Module.tesseraDev = true;
