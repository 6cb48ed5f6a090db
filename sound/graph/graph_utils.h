#pragma once
// Graph building blocks shared by the decoding and peak graphs; all work on unconnected pins.
#include <vector>

#include "platform/dshow/filter_graph.h"

// The filter's pins of a direction that are not connected.
HRESULT GetUnconnectedPins(CBaseFilter* filter, PIN_DIRECTION direction, std::vector<CBasePin*>* pins);
// The filter's first output pin (in pin order) whose connection state is the one asked for:
// connected or not. Null when there is none, or no filter. No reference is added.
CBasePin* FindOutputPin(CBaseFilter* filter, bool connected);
// Tries every unconnected output of source with every unconnected input of destination through
// intelligent connect: S_OK at the first success, E_FAIL when none connects.
HRESULT ConnectFilters(CFilterGraph* graph, CBaseFilter* source, CBaseFilter* destination);
// Tries ConnectFilters from every other filter of the graph to destination.
HRESULT ConnectToFilter(CFilterGraph* graph, CBaseFilter* destination);
// Adds a null renderer and answers its input pin.
HRESULT AddNullRenderer(CFilterGraph* graph, CBasePin** pin);
// Ends every unconnected output pin of the graph in a null renderer of its own.
HRESULT RenderUnconnectedOutputs(CFilterGraph* graph);
