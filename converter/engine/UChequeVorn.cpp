/*
 * Creates cheque readers from a class reference and ties saving to a client that exists in the
 * target. Cria builds the object and hands it the source connection; Save later asks
 * ClienteDestino first, so a missing client raises before the inherited write.
 */
#include "converter/engine/UChequeVorn.h"

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/ULimpeza.h"
#include "foundation/DovExceptions.h"

namespace UChequeVorn {

std::unique_ptr<TCheque> TCheque::Cria(TActiveRecordClass classe, TSourceConnection* conexaoOrigem) {
    std::unique_ptr<TActiveRecord> registro;
    // This test is what makes the static_cast below valid. A null class or one outside TCheque
    // leaves registro empty and ends in the exception.
    if (classe != nullptr && classe->InheritsFrom(TCheque::ClassInfo())) {
        registro = classe->Create();
    }
    if (!registro) {
        throw DovException("A classe " + (classe ? classe->ClassName() : std::string("(nenhuma)")) +
                           " não é um leitor de cheques");
    }
    std::unique_ptr<TCheque> cheque(static_cast<TCheque*>(registro.release()));
    cheque->CreateOrigem(conexaoOrigem);
    return cheque;
}

void TCheque::CreateOrigem(TSourceConnection* conexaoOrigem) { ConexaoOrigem = conexaoOrigem; }

const TClienteRec& TCheque::ClienteDestino() {
    // A change of holder, say from 7 to 9, forces a new lookup. If that lookup throws, the old
    // client stays stored, but its id still differs, so the next call asks again.
    if (!FClienteDestino || FClienteDestino->Id != TitularCheque.IdCliente) {
        FClienteDestino = UClienteVorn::ClienteExistente(TitularCheque.IdCliente);
    }
    return *FClienteDestino;
}

bool TCheque::Save() {
    ClienteDestino();
    return inherited::Save();
}

const std::vector<std::string>& ComandosLimpaCheques() {
    static const std::vector<std::string> comandos = {"DELETE FROM TRECCHEQUE"};
    return comandos;
}

void LimpaCheques(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaCheques()); }

}  // namespace UChequeVorn
