/*
 * Takes over the address view and, where assertions are compiled in, stops on a null one, because
 * Endereco() dereferences it without a check.
 */
#include "domain/masterdata/UEmitenteAdapter.h"

#include <cassert>
#include <utility>

TEmitenteAdapter::TEmitenteAdapter(std::unique_ptr<TEnderecoEmitente> endereco) : FEndereco(std::move(endereco)) {
    assert(FEndereco != nullptr && "an emitter view needs its address view");
}

TEmitenteAdapter::~TEmitenteAdapter() = default;
