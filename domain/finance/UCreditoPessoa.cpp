#include "domain/finance/UCreditoPessoa.h"

std::unique_ptr<TCreditoPessoa> TCreditoPessoa::Create(uint8_t idTipo) {
    auto credito = Create();
    credito->IdTipo = idTipo;
    return credito;
}
void TCreditoPessoa::Initialize() { Data = SysUtils::Now(); }
bool TCreditoPessoa::Save() { return inherited::Save(); }
void TCreditoPessoa::LoadFromDataSet(TMemDataSet&) {}
void TCreditoPessoa::Delete() {}
void TCreditoPessoa::GravaMovimento() {}
void TCreditoPessoa::AtualizaCashback() {}
