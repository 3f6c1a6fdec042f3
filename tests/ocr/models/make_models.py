#!/usr/bin/python3
"""Writes tiny stand-ins for the recognition models into a folder.

They take and give the tensors the program uses, with the same file names:
  encoder_model.onnx        pixel_values [1,3,224,224] -> last_hidden_state [1,197,768]
  decoder_model.onnx        input_ids [1,n] int64, encoder_hidden_states [1,197,768]
                            -> logits [1,n,6144]; position p picks TOKENS[p]
  comic-text-detector.onnx  images [1,3,1024,1024] -> blk [1,64512,7], seg, det
  vocab.txt                 the tokens of VOCAB, one per line

Usage: make_models.py OUT_DIR [--tokens 4,5,6] [--blocks cx,cy,w,h,conf;...]
"""
import argparse
import os

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

VOCAB = ["[PAD]", "[UNK]", "[CLS]", "[SEP]", "テ", "##ス", "ト", "漫", "画", "\u3000"]
LOGITS = 6144
ROWS = 64512
OPSET = [helper.make_opsetid("", 17)]


def const(name, array):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(array, name + "_value"))


def save(graph, path):
    model = helper.make_model(graph, opset_imports=OPSET, producer_name="farrowglint-tests")
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, path)


def encoder(path):
    nodes = [
        helper.make_node("ReduceMean", ["pixel_values"], ["mean"], keepdims=1),
        const("shape", np.array([1, 197, 768], dtype=np.int64)),
        const("flat", np.array([1, 1, 1], dtype=np.int64)),
        helper.make_node("Reshape", ["mean", "flat"], ["mean3"]),
        helper.make_node("Expand", ["mean3", "shape"], ["last_hidden_state"]),
    ]
    graph = helper.make_graph(
        nodes, "encoder",
        [helper.make_tensor_value_info("pixel_values", TensorProto.FLOAT, [1, 3, 224, 224])],
        [helper.make_tensor_value_info("last_hidden_state", TensorProto.FLOAT, [1, 197, 768])])
    save(graph, path)


def decoder(path, tokens):
    script = np.full(128, 3, dtype=np.int64)
    script[: len(tokens)] = tokens
    nodes = [
        const("script", script),
        helper.make_node("Shape", ["input_ids"], ["ids_shape"]),
        const("one", np.array([1], dtype=np.int64)),
        const("two", np.array([2], dtype=np.int64)),
        const("zero", np.array([0], dtype=np.int64)),
        helper.make_node("Slice", ["ids_shape", "one", "two"], ["n"]),
        helper.make_node("Slice", ["script", "zero", "n", "zero"], ["picks"]),
        const("depth", np.array([LOGITS], dtype=np.int64)),
        const("values", np.array([0.0, 1.0], dtype=np.float32)),
        helper.make_node("OneHot", ["picks", "depth", "values"], ["rows"], axis=-1),
        helper.make_node("Unsqueeze", ["rows", "zero"], ["logits"]),
    ]
    graph = helper.make_graph(
        nodes, "decoder",
        [helper.make_tensor_value_info("input_ids", TensorProto.INT64, [1, "sequence"]),
         helper.make_tensor_value_info("encoder_hidden_states", TensorProto.FLOAT, [1, 197, 768])],
        [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, "sequence", LOGITS])])
    save(graph, path)


def detector(path, blocks):
    rows = np.zeros((len(blocks), 7), dtype=np.float32)
    for i, b in enumerate(blocks):
        rows[i, : len(b)] = b
    nodes = [
        const("rows", rows),
        const("pads", np.array([0, 0, ROWS - len(blocks), 0], dtype=np.int64)),
        helper.make_node("Pad", ["rows", "pads"], ["padded"]),
        const("zero", np.array([0], dtype=np.int64)),
        helper.make_node("Unsqueeze", ["padded", "zero"], ["blk"]),
        helper.make_node("ReduceMean", ["images"], ["seg"], axes=[1], keepdims=1),
        helper.make_node("Concat", ["seg", "seg"], ["det"], axis=1),
    ]
    graph = helper.make_graph(
        nodes, "detector",
        [helper.make_tensor_value_info("images", TensorProto.FLOAT, [1, 3, 1024, 1024])],
        [helper.make_tensor_value_info("blk", TensorProto.FLOAT, [1, ROWS, 7]),
         helper.make_tensor_value_info("seg", TensorProto.FLOAT, [1, 1, 1024, 1024]),
         helper.make_tensor_value_info("det", TensorProto.FLOAT, [1, 2, 1024, 1024])])
    save(graph, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--tokens", default="4,5,6")
    parser.add_argument("--blocks", default="300,200,100,200,0.9;700,500,60,300,0.9;100,900,50,50,0.1")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    tokens = [int(t) for t in args.tokens.split(",") if t]
    blocks = [[float(v) for v in b.split(",")] for b in args.blocks.split(";") if b]
    encoder(os.path.join(args.out, "encoder_model.onnx"))
    decoder(os.path.join(args.out, "decoder_model.onnx"), tokens)
    detector(os.path.join(args.out, "comic-text-detector.onnx"), blocks)
    with open(os.path.join(args.out, "vocab.txt"), "w", encoding="utf-8", newline="") as f:
        f.write("".join(t + "\n" for t in VOCAB))


if __name__ == "__main__":
    main()
