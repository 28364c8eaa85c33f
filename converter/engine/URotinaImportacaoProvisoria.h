/*
 * Describes an import routine as a class reference: ClasseRotina<R>() hands out a descriptor,
 * whose Create builds the routine as a TRotinaImportacao for the caller to own.
 */
#pragma once
// Stand-in for the import-routine framework until it lands: the names the
// driver registry and the conversion screen use of it.

#include "foundation/DovPersistent.h"
#include "platform/DataSet.h"

#include <memory>
#include <string>

class TSourceConnection;
class TSQLConnection;
class TRotinaImportacao;

using TClasseLeitor = TClass;

// A routine class: its description and its base constructor.
struct TClasseRotinaInfo {
    std::string (*Descricao)();
    std::unique_ptr<TRotinaImportacao> (*Create)(TSourceConnection* ConexaoOrigem, TClasseLeitor ClasseLeitor,
                                                 TSQLConnection* ConexaoDestino);
};
using TClasseRotina = const TClasseRotinaInfo*;

class TRotinaImportacao : public TPersistent {
    DOV_CLASS(TRotinaImportacao, TPersistent)
public:
    // The parameters carry the members' names: inside each pair of parentheses the name means the
    // parameter. Neither connection is owned, so both must outlive the routine.
    TRotinaImportacao(TSourceConnection* ConexaoOrigem, TClasseLeitor ClasseLeitor, TSQLConnection* ConexaoDestino)
        : ConexaoDestino(ConexaoDestino), ConexaoOrigem(ConexaoOrigem), ClasseLeitor(ClasseLeitor) {}
    TSQLConnection* ConexaoDestino;
    TSourceConnection* ConexaoOrigem;
    TClasseLeitor ClasseLeitor;

    virtual void Iniciar() {}
    virtual void Limpar() {}
    virtual void ImportarRegistro(TMemDataSet& DataSet) = 0;
    static std::string Descricao() { return "Módulo Sem Nome"; }
    virtual void Finalizar() {}
};

// The descriptor is a static local, so repeated calls for one R give the same pointer. R needs a
// static Descricao and a constructor taking source, reader class and target, in that order.
template <class R>
TClasseRotina ClasseRotina() {
    static const TClasseRotinaInfo info{&R::Descricao, [](TSourceConnection* o, TClasseLeitor l, TSQLConnection* d) {
                                            return std::unique_ptr<TRotinaImportacao>(std::make_unique<R>(o, l, d));
                                        }};
    return &info;
}
