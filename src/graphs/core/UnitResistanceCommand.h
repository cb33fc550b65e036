#pragma once

class UserInterface;
class Graph;

// The graph window's "Unit Resistance..." command: asks the new unit
// resistance of the graph's channel and, once the person confirms it,
// changes it in the data set, which rebuilds its tables and plots.
// Every refusal and failure is shown; nothing escapes.
void askUnitResistance(Graph &graph, UserInterface &ui);
