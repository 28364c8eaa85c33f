#pragma once
// Readers' column maps: a reader declares once which source column fills
// which member of its record, with the conversion it needs, and the
// columns' positions are found once per data set, when an import is
// opened, instead of by name on every row.
//
//     static const TMapaLeitura<TClienteX>& mapa() {
//         static const TMapaLeitura<TClienteX> m{
//             Campo("IDCLIENTE", &TCliente::IdCliente),
//             Campo("RAZAO", &TCliente::Nome, MaiusculaSemAcentoAparado),
//             Campo({"FONE", "TELEFONE"}, &TCliente::Fone, SoDigitos).Opcional(""),
//         };
//         return m;
//     }
//     const bool registrado = UMapaLeitura::Registra(TClienteX::ClassInfo(), mapa());
//     void TClienteX::LoadFromDataSet(TMemDataSet& ds) { mapa().Aplica(*this, ds); }
//
// A conversion that refuses a cell (EConvertError, EMathError) refuses the
// row with a message naming the column and the value.
//
// A column is required unless declared optional: a required column the
// source query lacks fails when the import is opened (Prepara), naming the
// reader and the column. An optional column that is missing, or NULL in a
// row, gives its default to the conversion (as FieldValueDef reads it); one
// declared optional without a default leaves the member as it is. A column
// given as several names is the first of them that the data set has (as
// FindAnyField finds it). Members are filled in declaration order.
//
// A conversion is a function of the cell's text (std::string_view; a NULL
// cell is "") or of its value (const Variant&; NULL for a NULL cell) that
// answers the member's value; one that answers std::optional leaves the
// member as it is when it answers nothing. The reader defaults of one
// argument (NumeroOuSN, CEPOuPadrao...) are conversions as they stand.

#include "converter/engine/URotinaImportacao.h"
#include "foundation/DovExceptions.h"
#include "platform/Currency.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace UMapaLeitura {

// A required column the source query lacks: "Leitor <reader>: coluna <name>
// não encontrada na origem".
class EColunaNaoEncontrada : public DovException {
public:
    EColunaNaoEncontrada(std::string_view leitor, std::string_view coluna);
};

// --- conversions shared by readers ---------------------------------------
// Of text: "trimmed" removes leading and trailing blanks and control
// characters; accents are removed by RemoveAccents (which leaves ASCII
// only, so upper case after it is ASCII upper-casing).

std::string Texto(std::string_view texto);                      // as text
std::string Aparado(std::string_view texto);                    // trimmed
std::string SoDigitos(std::string_view texto);                  // the digits, in order
// Upper case, accents kept: accented letters are upper-cased too ("JOÃO").
std::string Maiuscula(std::string_view texto);
std::string MaiusculaSemAcento(std::string_view texto);         // accents removed, upper case
std::string MaiusculaSemAcentoAparado(std::string_view texto);  // accents removed, upper case, trimmed
// Of the value:
// NULL gives 0; a text that is not an integer raises EVariantTypeCastError.
int Inteiro(const Variant& valor);
// NULL, or a text that is not an integer, gives 0 (StrToIntDef with 0).
int InteiroOuZero(const Variant& valor);
// NULL gives 0; a text that is not a number raises EVariantTypeCastError.
double Real(const Variant& valor);
// NULL gives 0; a double (a source column of more than four decimals) is
// rounded once from its own decimal text, not from its binary value.
Currency Decimal(const Variant& valor);
// A date-time column as it is; a text read in the process date order,
// optionally with a time. NULL or a blank text give nothing: the record
// keeps its own value. A text that is no date, or a value that cannot be
// one, raises EConvertError naming it: the row is refused, never written
// with the record's default date.
std::optional<TDateTime> Data(const Variant& valor);

// --- declaration ---------------------------------------------------------

// The source column's name, or several names of which the first the data
// set has is read.
struct TNomesColuna {
    std::vector<std::string> Nomes;
    TNomesColuna(const char* nome) : Nomes{nome} {}
    TNomesColuna(std::string_view nome) : Nomes{std::string(nome)} {}
    TNomesColuna(const std::string& nome) : Nomes{nome} {}
    TNomesColuna(std::initializer_list<std::string_view> nomes) : Nomes(nomes.begin(), nomes.end()) {}
};

// What a map knows of one column, whatever the record.
struct TColunaLeitura {
    std::vector<std::string> Nomes;
    bool Obrigatoria = true;
    std::optional<Variant> Padrao;  // optional columns: the value read when missing or NULL
};

// One cell as a conversion reads it: of the data set's current row, or the
// default of an optional column.
class TCelula {
public:
    TCelula(const TMemDataSet& dataSet, int coluna) : FDataSet(&dataSet), FColuna(coluna) {}
    explicit TCelula(const Variant& padrao) : FPadrao(&padrao) {}

    bool IsNull() const;
    Variant Valor() const;
    // The text ("" for NULL): a text cell where it lies, another value
    // formatted into buffer.
    std::string_view Texto(std::string& buffer) const;

private:
    bool semLinha() const { return FDataSet->RecordCount() == 0; }
    size_t linha() const { return size_t(FDataSet->RecNo() - 1); }

    const TMemDataSet* FDataSet = nullptr;
    int FColuna = -1;
    const Variant* FPadrao = nullptr;
};

// One declared column of a record of class C: the column and how it fills
// the record. Made by Campo; usable in the map of any class derived from C.
template <class C>
struct TCampoLeitura {
    TColunaLeitura Coluna;
    std::function<void(C&, const TCelula&)> Atribui;

    TCampoLeitura(TColunaLeitura coluna, std::function<void(C&, const TCelula&)> atribui)
        : Coluna(std::move(coluna)), Atribui(std::move(atribui)) {}

    template <class B>
        requires(std::is_base_of_v<B, C> && !std::is_same_v<B, C>)
    TCampoLeitura(const TCampoLeitura<B>& base)
        : Coluna(base.Coluna), Atribui([f = base.Atribui](C& registro, const TCelula& celula) { f(registro, celula); }) {}

    // Optional: a missing or NULL column gives padrao to the conversion.
    TCampoLeitura Opcional(Variant padrao) const {
        TCampoLeitura campo = *this;
        campo.Coluna.Obrigatoria = false;
        campo.Coluna.Padrao = std::move(padrao);
        return campo;
    }
    // Optional without a default: a missing column leaves the member as it
    // is (a NULL cell is converted as a required column's would be).
    TCampoLeitura Opcional() const {
        TCampoLeitura campo = *this;
        campo.Coluna.Obrigatoria = false;
        campo.Coluna.Padrao.reset();
        return campo;
    }
};

namespace Detalhe {

template <class T>
struct EhOpcional : std::false_type {};
template <class T>
struct EhOpcional<std::optional<T>> : std::true_type {};

// The conversion a member type gets when none is named.
template <class M>
auto ConversaoPadrao() {
    if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, std::string_view>) {
        return &Texto;
    } else if constexpr (std::is_same_v<M, TDateTime>) {
        return &Data;
    } else if constexpr (std::is_same_v<M, Currency>) {
        return &Decimal;
    } else if constexpr (std::is_same_v<M, double>) {
        return &Real;
    } else if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
        return &Inteiro;
    } else {
        static_assert(sizeof(M) == 0, "name the conversion for this member's type");
    }
}

// The conversion applied to a cell: given its value when it takes a
// Variant, else its text.
template <class F>
decltype(auto) Converte(const F& conversao, const TCelula& celula) {
    if constexpr (std::is_invocable_v<const F&, const Variant&>) {
        return conversao(celula.Valor());
    } else {
        static_assert(std::is_invocable_v<const F&, std::string_view>,
                      "a conversion takes the cell's text (std::string_view) or its value (const Variant&)");
        std::string buffer;
        return conversao(celula.Texto(buffer));
    }
}

// Calls define with the converted value; a conversion that answers an empty
// optional calls nothing.
template <class F, class D>
void ConverteEDefine(const F& conversao, const TCelula& celula, D&& define) {
    auto resultado = Converte(conversao, celula);
    // A view could point into the text formatted for the call, gone by now.
    static_assert(!std::is_same_v<std::decay_t<decltype(resultado)>, std::string_view>,
                  "a conversion answers a value of its own, not a view of the cell");
    if constexpr (EhOpcional<std::decay_t<decltype(resultado)>>::value) {
        if (resultado) {
            define(std::move(*resultado));
        }
    } else {
        define(std::move(resultado));
    }
}

}  // namespace Detalhe

// Column -> data member, with the conversion (by default the member type's:
// Texto, Inteiro, Real, Decimal or Data).
template <class C, class M, class F>
    requires std::is_member_object_pointer_v<M C::*>
TCampoLeitura<C> Campo(TNomesColuna coluna, M C::*membro, F conversao) {
    return TCampoLeitura<C>(TColunaLeitura{std::move(coluna.Nomes), true, std::nullopt},
                            [membro, conversao](C& registro, const TCelula& celula) {
                                Detalhe::ConverteEDefine(conversao, celula,
                                                         [&](auto&& v) { registro.*membro = std::forward<decltype(v)>(v); });
                            });
}
template <class C, class M>
    requires std::is_member_object_pointer_v<M C::*>
TCampoLeitura<C> Campo(TNomesColuna coluna, M C::*membro) {
    return Campo(std::move(coluna), membro, Detalhe::ConversaoPadrao<M>());
}

// Column -> a setter of the record (such as SetRGIE).
template <class C, class A, class F>
TCampoLeitura<C> Campo(TNomesColuna coluna, void (C::*define)(A), F conversao) {
    return TCampoLeitura<C>(TColunaLeitura{std::move(coluna.Nomes), true, std::nullopt},
                            [define, conversao](C& registro, const TCelula& celula) {
                                Detalhe::ConverteEDefine(conversao, celula,
                                                         [&](auto&& v) { (registro.*define)(std::forward<decltype(v)>(v)); });
                            });
}
template <class C, class A>
TCampoLeitura<C> Campo(TNomesColuna coluna, void (C::*define)(A)) {
    return Campo(std::move(coluna), define, Detalhe::ConversaoPadrao<std::decay_t<A>>());
}

// Column -> a function of the record and the value, for what is more than a
// member (a value looked up, a part made from it).
template <class C, class A, class F>
TCampoLeitura<C> Campo(TNomesColuna coluna, void (*define)(C&, A), F conversao) {
    return TCampoLeitura<C>(TColunaLeitura{std::move(coluna.Nomes), true, std::nullopt},
                            [define, conversao](C& registro, const TCelula& celula) {
                                Detalhe::ConverteEDefine(conversao, celula,
                                                         [&](auto&& v) { define(registro, std::forward<decltype(v)>(v)); });
                            });
}

// --- the map ---------------------------------------------------------------

// What every map shares: its columns and the positions found for the last
// data set it read. Maps are declared once (function-local statics) and
// used from any thread.
class TMapaLeituraBase {
public:
    virtual ~TMapaLeituraBase() = default;
    TMapaLeituraBase(const TMapaLeituraBase&) = delete;
    TMapaLeituraBase& operator=(const TMapaLeituraBase&) = delete;

    const std::vector<TColunaLeitura>& Colunas() const { return FColunas; }

    // Finds the columns' positions in this data set, kept for every row
    // until the data set's generation changes (new fields, closed) or
    // another data set is read; a required column it lacks raises
    // EColunaNaoEncontrada naming the reader.
    void Prepara(const TMemDataSet& dataSet, std::string_view leitor) const;

    // How often positions were found by name (for tests and benchmarks).
    uint64_t Resolucoes() const;

protected:
    struct TResolucao {
        const TMemDataSet* DataSet;
        uint64_t Geracao;
        std::vector<int> Posicoes;  // per column; -1: an optional column the data set lacks
    };

    TMapaLeituraBase() = default;
    void AdicionaColuna(TColunaLeitura coluna) { FColunas.push_back(std::move(coluna)); }
    // A conversion's refusal of a cell names its column and its value.
    static void NomeiaColuna(Exception& falha, const TMemDataSet& dataSet, int posicao, const TCelula& celula);
    // The positions for this data set: those kept when it is the one read
    // last in the same generation, else found now. The reader named in a
    // failure is the class the map was registered for, else leitor.
    std::shared_ptr<const TResolucao> Resolucao(const TMemDataSet& dataSet, std::string_view leitor) const;

private:
    friend bool Registra(TClasseLeitor classeLeitor, const TMapaLeituraBase& mapa);
    std::shared_ptr<const TResolucao> resolve(const TMemDataSet& dataSet, std::string_view leitor,
                                              bool leitorDaImportacao) const;

    std::vector<TColunaLeitura> FColunas;
    mutable std::mutex FTrava;
    mutable std::shared_ptr<const TResolucao> FUltima;
    mutable std::string FLeitor;  // the first reader class it was registered for
    mutable uint64_t FResolucoes = 0;
};

template <class T>
class TMapaLeitura : public TMapaLeituraBase {
public:
    TMapaLeitura(std::initializer_list<TCampoLeitura<T>> campos) { adiciona(campos); }
    explicit TMapaLeitura(const std::vector<TCampoLeitura<T>>& campos) { adiciona(campos); }

    // Fills the record from the data set's current row, in declaration
    // order, with the positions found for that data set.
    void Aplica(T& registro, TMemDataSet& dataSet) const {
        std::shared_ptr<const TResolucao> resolucao = Resolucao(dataSet, nomeDe(registro));
        const std::vector<TColunaLeitura>& colunas = Colunas();
        for (size_t i = 0; i < FAtribuicoes.size(); ++i) {
            int posicao = resolucao->Posicoes[i];
            const TColunaLeitura& coluna = colunas[i];
            if (posicao >= 0) {
                TCelula celula(dataSet, posicao);
                if (!coluna.Padrao || !celula.IsNull()) {
                    try {
                        FAtribuicoes[i](registro, celula);
                    } catch (EConvertError& e) {
                        NomeiaColuna(e, dataSet, posicao, celula);
                        throw;
                    } catch (EMathError& e) {
                        NomeiaColuna(e, dataSet, posicao, celula);
                        throw;
                    }
                    continue;
                }
            }
            if (coluna.Padrao) {
                FAtribuicoes[i](registro, TCelula(*coluna.Padrao));
            }
        }
    }

private:
    template <class L>
    void adiciona(const L& campos) {
        for (const TCampoLeitura<T>& campo : campos) {
            AdicionaColuna(campo.Coluna);
            FAtribuicoes.push_back(campo.Atribui);
        }
    }

    static std::string_view nomeDe(const T& registro) {
        if constexpr (requires { registro.ClassName(); }) {
            return registro.ClassName();
        } else {
            return typeid(T).name();
        }
    }

    std::vector<std::function<void(T&, const TCelula&)>> FAtribuicoes;
};

// --- per reader class ------------------------------------------------------

// Registers a map of the reader class (a class may have several: its own
// record's and its parts'); answers true, so that a reader's unit can
// register when the program loads.
bool Registra(TClasseLeitor classeLeitor, const TMapaLeituraBase& mapa);

// Finds, once for this data set, the positions of the columns the reader
// class (or its nearest ancestor with a map) declares; a required column
// the data set lacks raises, naming the reader and the column. A class
// without a map passes.
void Prepara(TClasseLeitor classeLeitor, const TMemDataSet& dataSet);

}  // namespace UMapaLeitura
